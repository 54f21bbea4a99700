/*
 * Makes the managed vertex and index buffers of a grid on the current device and fills the
 * vertices. Build has to succeed before FillVertices has a full mesh to work on, and its columns
 * and rows are the size the filling uses.
 */
#include "imagefx/base/DeformationGrid.h"

#include "document/device/CurrentDevice.h"
#include "document/device/GridBuffers.h"

namespace
{
constexpr DWORD kGridFvf = D3DFVF_XYZ | D3DFVF_TEX1;
} // namespace

HRESULT GridMesh::Build(int gridColumns, int gridRows)
{
    columns = gridColumns;
    rows = gridRows;
    // Old buffers go before any check, so a refused size cannot leave a former grid behind the new
    // columns and rows.
    vertexBuffer.Reset();
    vertexCount = 0;
    indexBuffer.Reset();
    triangleCapacity = 0;
    primitiveCount = 0;
    const uint64_t count = GridVertexCount(columns, rows);
    // 255 x 255 cells need 256 * 256 = 65536 vertices and just fit; 256 x 255 need 65792 and are
    // refused.
    if (columns < 1 || rows < 1 || count > kMaxVertices)
        return E_INVALIDARG;
    HRESULT hr = CreateVertexBuffer(static_cast<uint32_t>(count));
    if (FAILED(hr))
        return hr;
    IndexBufferHolder indices;
    // The index builder is given vertices per side, hence one more than the cells.
    hr = BuildGridIndexBuffer(GetCurrentDevice(), indices, columns + 1, rows + 1);
    if (FAILED(hr))
    {
        // Without indices the vertices are of no use; dropping them keeps both buffers present or
        // both absent.
        vertexBuffer.Reset();
        vertexCount = 0;
        return hr;
    }
    indexBuffer = std::move(indices.buffer);
    triangleCapacity = indices.triangleCount;
    primitiveCount = indices.triangleCount;
    return S_OK;
}

HRESULT GridMesh::CreateVertexBuffer(uint32_t count)
{
    vertexBuffer.Reset();
    vertexCount = 0;
    primitiveType = D3DPT_TRIANGLELIST;
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    if (count == 0 || count > kMaxVertices)
        return E_INVALIDARG;
    const HRESULT hr = device->CreateVertexBuffer(count * static_cast<UINT>(sizeof(GridVertex)),
                                                  D3DUSAGE_WRITEONLY, kGridFvf, D3DPOOL_MANAGED,
                                                  &vertexBuffer, nullptr);
    if (SUCCEEDED(hr))
        vertexCount = count;
    return hr;
}

HRESULT GridMesh::FillVertices(const GridCorners& corners)
{
    return FillGridVertexBuffer(vertexBuffer.Get(), columns, rows, corners);
}
