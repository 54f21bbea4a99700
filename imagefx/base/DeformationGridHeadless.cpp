// Without a device no grid buffer is ever made: the grid keeps its size and draws nothing.
#include "imagefx/base/DeformationGrid.h"

HRESULT GridMesh::Build(int gridColumns, int gridRows)
{
    columns = gridColumns;
    rows = gridRows;
    return E_FAIL;
}

HRESULT GridMesh::CreateVertexBuffer(uint32_t)
{
    primitiveType = D3DPT_TRIANGLELIST;
    return E_FAIL;
}

HRESULT GridMesh::FillVertices(const GridCorners&)
{
    return S_FALSE;
}
