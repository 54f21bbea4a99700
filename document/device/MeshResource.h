// .x meshes into vertex and index buffers: the drawable form of a 3-D object's mesh, built
// once, optimised for the vertex cache and kept in the managed pool.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <cstdint>

// XYZ | NORMAL | TEX1: position, normal, one texture coordinate.
constexpr DWORD kMeshVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kMeshVertexBytes = 32;

struct MeshResource
{
    // Declared in this order so that the index buffer is released before the vertex buffer.
    DX_ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    DX_ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    float radius = 0.0f;
    D3DXVECTOR3 centre = {0.0f, 0.0f, 0.0f};

    bool IsLoaded() const { return vertexCount != 0; }
};

// The mesh of the .x data: a 16-bit index buffer of 6 bytes per face and a vertex buffer of
// vertex count x stride bytes (each vertex's first stride bytes of the 32-byte layout; a
// stride beyond it is padded with zeros), and the bounding sphere. On failure out stays as it
// was and the answer is the failing call's result.
HRESULT LoadMeshFromMemory(const void* bytes, DWORD size, UINT stride, MeshResource& out);
// The same from a .x file.
HRESULT LoadMeshFromFile(const qvi_string& fileName, UINT stride, MeshResource& out);
// The "DDS" resource id of module (null: the program's own) as .x data.
HRESULT LoadModuleMesh(HMODULE module, int id, UINT stride, MeshResource& out);
