// The device buffers of the deformation grid: its 16-bit index buffer, and the fill of its
// XYZ|TEX1 vertex buffer from four corners.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/maths/GridGeometry.h"
#include "document/platform/Platform.h"

// An indexed item's index buffer with its triangle count and the pointer of a current lock.
struct IndexBufferHolder
{
    DX_ComPtr<IDirect3DIndexBuffer9> buffer;
    UINT triangleCount = 0;
    void* lockPointer = nullptr;
};

// Replaces the holder's buffer by a managed, write-only 16-bit index buffer with two triangles
// per cell of a grid of verticesPerRow x vertexRows vertices. A grid without cells (fewer than
// 2 vertices per row or rows), or one too large for 16-bit indices, gets no buffer and a
// triangle count of 0. A failed creation or lock leaves the holder empty and returns the error.
HRESULT BuildGridIndexBuffer(IDirect3DDevice9* device, IndexBufferHolder& holder,
                             int verticesPerRow, int vertexRows);

// Fills the grid's vertex buffer ((columns + 1) x (rows + 1) vertices, row by row) by
// bilinear interpolation of the corners. S_FALSE while there is no buffer; E_INVALIDARG, with
// nothing written, when the grid has no cell or the buffer is too small for it.
HRESULT FillGridVertexBuffer(IDirect3DVertexBuffer9* buffer, int columns, int rows,
                             const GridCorners& corners);
