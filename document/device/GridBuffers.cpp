/*
 * Puts the grid's computed indices and vertices into device buffers. The index list is built in
 * system memory first, copied into a buffer of exactly its size, and handed to the holder only
 * once filled. The vertex side writes straight into a buffer its caller made.
 */
#include "document/device/GridBuffers.h"

#include "document/device/BufferLock.h"

#include <algorithm>

HRESULT BuildGridIndexBuffer(IDirect3DDevice9* device, IndexBufferHolder& holder,
                             int verticesPerRow, int vertexRows)
{
    holder.buffer.Reset();
    holder.triangleCount = 0;
    holder.lockPointer = nullptr;
    const std::vector<uint16_t> indices = BuildGridIndexList(verticesPerRow, vertexRows);
    // Tested before the device, so a grid without cells succeeds even when the device is null.
    if (indices.empty())
        return S_OK;
    if (!device)
        return E_POINTER;

    DX_ComPtr<IDirect3DIndexBuffer9> buffer;
    const auto bytes = static_cast<UINT>(indices.size() * sizeof(uint16_t));
    HRESULT hr = device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_MANAGED, &buffer, nullptr);
    if (FAILED(hr))
        return hr;
    hr = EditBufferElements<uint16_t>(buffer.Get(), [&](uint16_t* out, size_t count) {
        if (count < indices.size())
            return E_FAIL;
        std::copy(indices.begin(), indices.end(), out);
        return S_OK;
    });
    if (FAILED(hr))
        return hr;
    holder.buffer = std::move(buffer);
    // Three indices make a triangle: 3 x 3 vertices give 4 cells, 24 indices and 8 triangles.
    holder.triangleCount = static_cast<UINT>(indices.size() / 3);
    return S_OK;
}

HRESULT FillGridVertexBuffer(IDirect3DVertexBuffer9* buffer, int columns, int rows,
                             const GridCorners& corners)
{
    return EditBufferElements<GridVertex>(buffer, [&](GridVertex* out, size_t count) {
        return FillGridVertices(out, count, columns, rows, corners) ? S_OK : E_INVALIDARG;
    });
}
