// The geometry of the deformation grid that the image effects draw through: its triangle index
// list and the bilinear fill of its vertices from four corners. Kept apart from the device so
// that both are computed and checked without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One grid vertex as the XYZ|TEX1 vertex buffer holds it (20 bytes).
struct GridVertex
{
    float x, y, z, u, v;
};
static_assert(sizeof(GridVertex) == 20, "XYZ|TEX1 vertex layout");

// The corners of a grid: p00 row 0 column 0, p01 row 0 last column, p10 last row column 0,
// p11 last row last column.
struct GridCorners
{
    GridVertex p00, p01, p10, p11;
};

// Two triangles per cell of a grid of verticesPerRow x vertexRows vertices, row by row:
// t, t + 1, b, b, t + 1, b + 1 with t the cell's top-left and b its bottom-left vertex.
// Empty when there is no cell (fewer than 2 vertices per row or rows) or when the vertices do
// not fit 16-bit indices.
std::vector<uint16_t> BuildGridIndexList(int verticesPerRow, int vertexRows);

// Number of vertices of a grid of columns x rows cells: (columns + 1) x (rows + 1).
uint64_t GridVertexCount(int columns, int rows);

// Fills the (columns + 1) x (rows + 1) vertices, row by row, by bilinear interpolation of the
// corners in single precision. Writes nothing and returns false when the grid has no cell or
// out holds fewer vertices than the grid needs.
bool FillGridVertices(GridVertex* out, size_t capacity, int columns, int rows,
                      const GridCorners& corners);
