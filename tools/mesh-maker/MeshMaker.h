// Meshes of our own for the 3D objects, in the text .x format. Every mesh lies in or around the
// XZ plane, its texture coordinates u = (x + 50) / 100 and v = (50 - z) / 100 (so +z is the
// picture's top), unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MeshVertex
{
    float x, y, z, u, v;
};

struct TriangleMesh
{
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices; // three a face

    // The mesh in the text .x format: one Mesh with its faces and MeshTextureCoords.
    std::string ToX() const;
};

// The butterfly body, "common_res.dll" 68: a spindle along z, 100 long, its nose at +z; u runs
// round it.
TriangleMesh ButterflyBodyMesh();

// A butterfly wing, "common_res.dll" 69: flat in the XZ plane, hinged on the z axis at x = 0
// and reaching towards +x to 60; u = x / 60, v = (30 - z) / 60.
TriangleMesh ButterflyWingMesh();

// The clock's dial and hands, "common_res.dll" 70: a plate in the XZ plane, x and z from -50 to
// 50, two triangles.
TriangleMesh ClockPlateMesh();

// A leaf: an oval in the XZ plane along z, 40 long and 20 wide, its middle at the origin; its
// texture coordinates span the whole picture, u = (x + 10) / 20, v = (20 - z) / 40.
TriangleMesh LeafMesh();
