/*
 * Builds small meshes from formulas and fixed outlines, and turns a mesh into .x text. Each
 * builder pushes its vertices first and then adds faces by vertex number, so the order of the
 * pushes is what the index arithmetic relies on. Flat outlines are closed by a fan around vertex
 * 0, while the body joins rings of equal size between two end points.
 */
#include "tools/mesh-maker/MeshMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace
{
constexpr float kPi = 3.14159265f;

// Fixed notation with five decimals and no exponent: 20/60 becomes 0.33333.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
    return text;
}

// Maps the plate's 100 x 100 square onto the whole picture: (-50, 50) gets (0, 0) and (50, -50)
// gets (1, 1).
MeshVertex PlateVertex(float x, float z)
{
    return MeshVertex{x, 0.0f, z, (x + 50.0f) / 100.0f, (50.0f - z) / 100.0f};
}

// Indices are narrowed to 16 bits, so a mesh may hold at most 65536 vertices.
void AddFace(TriangleMesh& mesh, int a, int b, int c)
{
    mesh.indices.insert(mesh.indices.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                                             static_cast<uint16_t>(c)});
}

// A fan of triangles from vertex 0 over the outline that follows it.
void AddFan(TriangleMesh& mesh, int outlineCount)
{
    // The remainder closes the fan: with 7 outline points the last triangle is 0, 7, 1.
    for (int i = 1; i <= outlineCount; ++i)
        AddFace(mesh, 0, i, i % outlineCount + 1);
}
} // namespace

std::string TriangleMesh::ToX() const
{
    std::string text = "xof 0303txt 0032\nMesh {\n " + std::to_string(vertices.size()) + ";\n";
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const MeshVertex& p = vertices[i];
        // Entries are separated by a comma and the last one ends the list with a semicolon; the
        // faces and texture coordinates below do the same.
        text += " " + Number(p.x) + ";" + Number(p.y) + ";" + Number(p.z) + ";" +
                (i + 1 < vertices.size() ? ",\n" : ";\n");
    }
    const size_t faces = indices.size() / 3;
    text += " " + std::to_string(faces) + ";\n";
    for (size_t f = 0; f < faces; ++f)
    {
        text += " 3;" + std::to_string(indices[3 * f]) + "," + std::to_string(indices[3 * f + 1]) +
                "," + std::to_string(indices[3 * f + 2]) + ";" + (f + 1 < faces ? ",\n" : ";\n");
    }
    // Written in vertex order and with the same count, since coordinates belong to vertices by
    // position.
    text += " MeshTextureCoords {\n  " + std::to_string(vertices.size()) + ";\n";
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        text += "  " + Number(vertices[i].u) + ";" + Number(vertices[i].v) + ";" +
                (i + 1 < vertices.size() ? ",\n" : ";\n");
    }
    return text + " }\n}\n";
}

TriangleMesh ButterflyBodyMesh()
{
    // Rings along z, thickest a little behind the middle; the two ends closed by single points.
    constexpr int kRings = 9;
    constexpr int kAround = 8;
    TriangleMesh mesh;
    mesh.vertices.push_back({0.0f, 0.0f, 50.0f, 0.5f, 0.0f});
    for (int ring = 1; ring <= kRings; ++ring)
    {
        const float t = static_cast<float>(ring) / (kRings + 1);
        const float z = 50.0f - 100.0f * t;
        // The sine narrows the body towards both ends, and the second factor grows from nose to
        // tail, which shifts the thickest part back. At t = 0.5 the radius is 7 x 1 x 0.85 = 5.95.
        const float radius = 7.0f * std::sin(kPi * t) * (0.7f + 0.3f * t);
        for (int k = 0; k < kAround; ++k)
        {
            const float angle = 2.0f * kPi * static_cast<float>(k) / kAround;
            mesh.vertices.push_back({radius * std::cos(angle), radius * std::sin(angle), z,
                                     static_cast<float>(k) / kAround, t});
        }
    }
    mesh.vertices.push_back({0.0f, 0.0f, -50.0f, 0.5f, 1.0f});
    const int tail = static_cast<int>(mesh.vertices.size()) - 1;
    // Vertex 0 is the nose, so ring 1 starts at 1 and ring 2 at 9. The remainder joins each ring's
    // end to its start: at(1, 8) is at(1, 0).
    auto at = [](int ring, int k) { return 1 + (ring - 1) * kAround + k % kAround; };
    for (int k = 0; k < kAround; ++k)
    {
        // Nose and tail list their ring in opposite directions so that both caps wind the same way
        // as the sides.
        AddFace(mesh, 0, at(1, k + 1), at(1, k));
        AddFace(mesh, tail, at(kRings, k), at(kRings, k + 1));
        for (int ring = 1; ring < kRings; ++ring)
        {
            AddFace(mesh, at(ring, k), at(ring, k + 1), at(ring + 1, k));
            AddFace(mesh, at(ring, k + 1), at(ring + 1, k + 1), at(ring + 1, k));
        }
    }
    return mesh;
}

TriangleMesh ButterflyWingMesh()
{
    TriangleMesh mesh;
    // The fan needs every outline point in straight view of the centre (20, 0); this outline is
    // convex around it, and edited points must keep that view clear.
    const float outline[][2] = {{0, -10}, {0, 10}, {25, 30}, {55, 25}, {60, 0}, {50, -25}, {20, -30}};
    mesh.vertices.push_back({20.0f, 0.0f, 0.0f, 20.0f / 60.0f, 0.5f});
    for (const auto& p : outline)
        mesh.vertices.push_back({p[0], 0.0f, p[1], p[0] / 60.0f, (30.0f - p[1]) / 60.0f});
    AddFan(mesh, static_cast<int>(std::size(outline)));
    return mesh;
}

TriangleMesh ClockPlateMesh()
{
    TriangleMesh mesh;
    for (const auto& corner : {std::pair{-50.0f, -50.0f}, {-50.0f, 50.0f}, {50.0f, 50.0f},
                               {50.0f, -50.0f}})
        mesh.vertices.push_back(PlateVertex(corner.first, corner.second));
    AddFace(mesh, 0, 1, 2);
    AddFace(mesh, 0, 2, 3);
    return mesh;
}

TriangleMesh LeafMesh()
{
    constexpr int kOutline = 12;
    auto leafVertex = [](float x, float z) {
        return MeshVertex{x, 0.0f, z, (x + 10.0f) / 20.0f, (20.0f - z) / 40.0f};
    };
    TriangleMesh mesh;
    mesh.vertices.push_back(leafVertex(0.0f, 0.0f));
    for (int i = 0; i < kOutline; ++i)
    {
        // Round the oval from the tip at +z, its width a sine of the way along it.
        const float t = static_cast<float>(i) / kOutline;
        // Point 12 would repeat point 0, so the loop stops at 11 and the fan closes the outline.
        const float along = std::cos(2.0f * kPi * t);
        const float side = std::sin(2.0f * kPi * t) >= 0.0f ? 1.0f : -1.0f;
        // This equals 10 times the absolute sine, with side restoring the sign: i = 3 gives (10,
        // 0) and i = 9 gives (-10, 0). The max keeps rounding from putting a negative number under
        // the root.
        const float width = 10.0f * std::sqrt(std::max(0.0f, 1.0f - along * along));
        mesh.vertices.push_back(leafVertex(side * width, 20.0f * along));
    }
    AddFan(mesh, kOutline);
    return mesh;
}
