// The deformation grid an image effect draws the picture through: a mesh of columns x rows
// cells of XYZ|TEX1 vertices spread over the effect's quad, each vertex's texture coordinate
// its place on the picture. Both buffers are managed, so a device reset leaves them whole; a
// copy shares them (one more reference each).
#pragma once

#include "document/maths/GridGeometry.h"
#include "document/params/QuadParam.h"
#include "show/quads/SpriteArray.h"

#include <cstdint>
#include <optional>

class GridMesh : public QN_IndexedMesh
{
public:
    // Grids whose vertices 16-bit indices can address.
    static constexpr uint64_t kMaxVertices = 65536;

    // Keeps the size, then makes the vertex buffer of (columns + 1) x (rows + 1) vertices and
    // the index buffer of two triangles per cell on the current device. A grid without cells or
    // too large for 16-bit indices, or a failed creation, leaves no buffers and the error.
    HRESULT Build(int gridColumns, int gridRows);
    // Replaces the vertex buffer by one of count vertices (write-only, managed); triangle list.
    HRESULT CreateVertexBuffer(uint32_t count);
    // Fills every vertex by bilinear interpolation of the corners; S_FALSE without a buffer.
    HRESULT FillVertices(const GridCorners& corners);

    bool HasBuffers() const { return vertexBuffer && indexBuffer; }

    int columns = 0;
    int rows = 0;
};

// The grid corners of a quad laid over a picture of width x height pixels: quad corner k
// (x, y, z) becomes {x, y, z, x / width, y / height}, corners 0 to 3 in the grid's order p00,
// p01, p10, p11. None for a picture without size, whose texture coordinates would be infinite.
std::optional<GridCorners> GridCornersOverPicture(const MediaQuad& quad, int32_t width,
                                                  int32_t height);
// The quad's corners with texture coordinates of their own: corner 0 at (0, 0), 1 at (0, vEnd),
// 2 at (uEnd, 0), 3 at (uEnd, vEnd), for effects whose own picture runs over their quad.
GridCorners GridCornersWithTexture(const MediaQuad& quad, float uEnd, float vEnd);
