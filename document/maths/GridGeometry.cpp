/*
 * Computes the index list and the vertices of a rectangular grid. Both number the vertices row by
 * row from row 0, and must keep doing so for the indices to meet the right vertices.
 * BuildGridIndexList counts vertices while the other two functions count cells, so a grid of
 * columns x rows cells needs columns + 1 and rows + 1 there.
 */
#include "document/maths/GridGeometry.h"

namespace
{
// 16-bit indices address at most this many vertices.
constexpr int64_t kMaxIndexedVertices = 65536;

GridVertex Lerp(const GridVertex& a, const GridVertex& b, float s)
{
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s,
            a.u + (b.u - a.u) * s, a.v + (b.v - a.v) * s};
}
} // namespace

std::vector<uint16_t> BuildGridIndexList(int verticesPerRow, int vertexRows)
{
    std::vector<uint16_t> indices;
    if (verticesPerRow < 2 || vertexRows < 2)
        return indices;
    // Multiplied in 64 bits so the check itself cannot overflow. A grid of 256 x 256 vertices just
    // fits, its last index being 65535.
    if (static_cast<int64_t>(verticesPerRow) * vertexRows > kMaxIndexedVertices)
        return indices;
    indices.reserve(static_cast<size_t>(verticesPerRow - 1) * (vertexRows - 1) * 6);
    for (int j = 0; j + 1 < vertexRows; ++j)
        for (int k = 0; k + 1 < verticesPerRow; ++k)
        {
            const auto top = static_cast<uint16_t>(j * verticesPerRow + k);
            const auto bottom = static_cast<uint16_t>((j + 1) * verticesPerRow + k);
            // Both triangles share the diagonal from top + 1 to bottom and wind the same way, so
            // culling treats them alike. With 3 vertices per row the first cell is 0, 1, 3, 3, 1,
            // 4.
            const uint16_t cell[] = {
                top,    static_cast<uint16_t>(top + 1), bottom,
                bottom, static_cast<uint16_t>(top + 1), static_cast<uint16_t>(bottom + 1)};
            indices.insert(indices.end(), std::begin(cell), std::end(cell));
        }
    return indices;
}

uint64_t GridVertexCount(int columns, int rows)
{
    // Negative counts would turn into huge unsigned values in the product below.
    if (columns < 0 || rows < 0)
        return 0;
    // In 64 bits: the product of two int32 counts overflows a 32-bit size_t.
    return (static_cast<uint64_t>(columns) + 1) * (static_cast<uint64_t>(rows) + 1);
}

bool FillGridVertices(GridVertex* out, size_t capacity, int columns, int rows,
                      const GridCorners& corners)
{
    // A grid without cells would divide by zero rows or columns.
    if (columns < 1 || rows < 1 || capacity < GridVertexCount(columns, rows))
        return false;
    const float rowStep = 1.0f / static_cast<float>(rows);
    const float columnStep = 1.0f / static_cast<float>(columns);
    for (int i = 0; i <= rows; ++i)
    {
        const float a = static_cast<float>(i) * rowStep;
        // Each row first finds its two end points on the left and right edges, then blends between
        // them. With 4 rows, row 1 has a = 0.25, so edge heights 0 and 100 give 25.
        const GridVertex left = Lerp(corners.p00, corners.p10, a);
        const GridVertex right = Lerp(corners.p01, corners.p11, a);
        GridVertex* row = out + static_cast<size_t>(i) * (static_cast<size_t>(columns) + 1);
        for (int j = 0; j <= columns; ++j)
            row[j] = Lerp(left, right, static_cast<float>(j) * columnStep);
    }
    return true;
}
