// The meshes of our own: where their vertices lie, how their texture coordinates follow the
// plane, and the text .x they are written as.
#include "tools/mesh-maker/MeshMaker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct Extent
{
    // The limits start inverted so that the first vertex replaces them all. A mesh without
    // vertices would keep the minimum above the maximum.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
};

Extent ExtentOf(const TriangleMesh& mesh)
{
    Extent e;
    for (const MeshVertex& p : mesh.vertices)
    {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minZ = std::min(e.minZ, p.z);
        e.maxZ = std::max(e.maxZ, p.z);
    }
    return e;
}

// The fatal assertions need a void function and leave only this helper when they fail; the calling
// test goes on with its next line.
void ExpectIndicesWithin(const TriangleMesh& mesh, const char* name)
{
    // Three indices make one triangle, so a remainder would mean an incomplete face.
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
    for (uint16_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size()) << name << ": a face names no vertex";
}
} // namespace

TEST(MeshMaker, TheClockPlateMapsTwelveOClockToThePicturesTop)
{
    const TriangleMesh plate = ClockPlateMesh();
    ASSERT_EQ(plate.vertices.size(), 4u);
    ASSERT_EQ(plate.indices.size(), 6u);
    ExpectIndicesWithin(plate, "plate");
    for (const MeshVertex& p : plate.vertices)
    {
        // Only the distance from the axes is checked here. The signs are covered by the texture
        // coordinates below, which depend on them.
        EXPECT_EQ(std::abs(p.x), 50.0f);
        EXPECT_EQ(std::abs(p.z), 50.0f);
        EXPECT_EQ(p.y, 0.0f) << "flat in the XZ plane";
        EXPECT_EQ(p.u, p.x > 0 ? 1.0f : 0.0f) << "u = (x + 50) / 100";
        // v runs against z because picture rows count downwards: z = 50 gives 0 and z = -50 gives
        // 1.
        EXPECT_EQ(p.v, p.z > 0 ? 0.0f : 1.0f) << "+z, 12 o'clock, is the top row of the picture";
    }
}

TEST(MeshMaker, TheButterflysBodyAndWingHaveTheirShapes)
{
    const TriangleMesh body = ButterflyBodyMesh();
    const TriangleMesh wing = ButterflyWingMesh();
    ExpectIndicesWithin(body, "body");
    ExpectIndicesWithin(wing, "wing");
    const Extent b = ExtentOf(body);
    EXPECT_EQ(b.minZ, -50.0f);
    EXPECT_EQ(b.maxZ, 50.0f) << "100 long along z";
    EXPECT_LT(b.maxX, 10.0f) << "a slender spindle";
    // Relies on the vertex order, not just on the shape: the nose has to be the first vertex in
    // the list.
    EXPECT_EQ(body.vertices.front().z, 50.0f) << "the nose at +z";
    const Extent w = ExtentOf(wing);
    EXPECT_EQ(w.minX, 0.0f) << "hinged on the z axis";
    EXPECT_EQ(w.maxX, 60.0f) << "reaching out to +x";
    for (const MeshVertex& p : wing.vertices)
        EXPECT_EQ(p.y, 0.0f) << "a flat wing";
    const Extent leaf = ExtentOf(LeafMesh());
    EXPECT_NEAR(leaf.maxZ - leaf.minZ, 40.0f, 1e-4f);
    // The width gets a far looser tolerance than the length, half a unit against a ten-thousandth,
    // so the outline need not reach exactly 20 across.
    EXPECT_NEAR(leaf.maxX - leaf.minX, 20.0f, 0.5f);
}

TEST(MeshMaker, WritesTextXWithEveryVertexFaceAndTextureCoordinate)
{
    TriangleMesh mesh;
    // Each vertex is x, y, z, u, v. The third one, {0, 0, 1, 0, 0}, therefore appears as 0;0;1
    // among the positions and as 0;0 among the texture coordinates.
    mesh.vertices = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 0, 0}};
    mesh.indices = {0, 1, 2};
    // Compared as one exact string, so separators count as well as numbers: an entry in a list
    // ends in ";," while the last one ends in ";;". Numbers carry five decimals, and each list is
    // preceded by its count.
    EXPECT_EQ(mesh.ToX(), "xof 0303txt 0032\n"
                          "Mesh {\n"
                          " 3;\n"
                          " 0.00000;0.00000;0.00000;,\n"
                          " 1.00000;0.00000;0.00000;,\n"
                          " 0.00000;0.00000;1.00000;;\n"
                          " 1;\n"
                          " 3;0,1,2;;\n"
                          " MeshTextureCoords {\n"
                          "  3;\n"
                          "  0.00000;1.00000;,\n"
                          "  1.00000;1.00000;,\n"
                          "  0.00000;0.00000;;\n"
                          " }\n"
                          "}\n");
}
