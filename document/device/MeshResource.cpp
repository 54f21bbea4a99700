/*
 * Loads .x data through D3DX into a system-memory mesh and turns it into managed vertex and index
 * buffers with a bounding sphere. All loaders end in BuildMesh: PrepareMesh settles layout and
 * order, then the copies and the sphere are taken from the prepared mesh, which is dropped
 * afterwards. The loaders refuse to run without a current device, and the helpers rely on that
 * when they ask for it again.
 */
#include "document/device/MeshResource.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/device/ResourceModule.h"
#include "document/device/TextureLoaders.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
using MeshPtr = DX_ComPtr<ID3DXMesh>;
using BufferPtr = DX_ComPtr<ID3DXBuffer>;

constexpr DWORD kReorderFlags = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT;
constexpr DWORD kOptimiseFlags = kReorderFlags | D3DXMESHOPT_VERTEXCACHE;
// Three 16-bit indices per triangle, so 12 faces take 72 bytes.
constexpr UINT kIndexBytesPerFace = 6;

HRESULT CopyMeshIndices(ID3DXMesh* mesh, DX_ComPtr<IDirect3DIndexBuffer9>& out)
{
    DX_ComPtr<IDirect3DIndexBuffer9> source;
    HRESULT hr = mesh->GetIndexBuffer(&source);
    if (FAILED(hr))
        return hr;
    D3DINDEXBUFFER_DESC desc = {};
    source->GetDesc(&desc);
    const UINT bytes = mesh->GetNumFaces() * kIndexBytesPerFace;
    if (desc.Format != D3DFMT_INDEX16 || desc.Size < bytes)
        return E_FAIL; // not the 16-bit triangle list the copy assumes
    DX_ComPtr<IDirect3DIndexBuffer9> copy;
    hr = GetCurrentDevice()->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                               D3DPOOL_MANAGED, &copy, nullptr);
    if (FAILED(hr))
        return hr;
    hr = EditBufferElements<uint8_t>(source.Get(), [&](const uint8_t* from, size_t) {
        return EditBufferElements<uint8_t>(copy.Get(), [&](uint8_t* to, size_t) {
            std::memcpy(to, from, bytes);
            return S_OK;
        });
    });
    if (FAILED(hr))
        return hr;
    out = std::move(copy);
    return S_OK;
}

// Copies the vertices from the 32-byte layout into one of the caller's stride. With stride 20 each
// vertex keeps its position and the first 8 bytes of its normal; with stride 40 it gets all 32
// bytes and 8 zero bytes.
HRESULT CopyMeshVertices(ID3DXMesh* mesh, UINT stride, DX_ComPtr<IDirect3DVertexBuffer9>& out)
{
    DX_ComPtr<IDirect3DVertexBuffer9> source;
    HRESULT hr = mesh->GetVertexBuffer(&source);
    if (FAILED(hr))
        return hr;
    const UINT count = mesh->GetNumVertices();
    // Zero is ruled out before it divides, and the quotient keeps count * stride within 32 bits:
    // at stride 32, up to 134217727 vertices pass.
    if (stride == 0 || count > UINT_MAX / stride)
        return E_INVALIDARG;
    DX_ComPtr<IDirect3DVertexBuffer9> copy;
    hr = GetCurrentDevice()->CreateVertexBuffer(count * stride, D3DUSAGE_WRITEONLY, 0,
                                                D3DPOOL_MANAGED, &copy, nullptr);
    if (FAILED(hr))
        return hr;
    hr = EditBufferElements<uint8_t>(source.Get(), [&](const uint8_t* in, size_t inBytes) {
        // Dividing the size, instead of multiplying the count, keeps the comparison free of
        // overflow.
        if (inBytes / kMeshVertexBytes < count)
            return E_FAIL;
        return EditBufferElements<uint8_t>(copy.Get(), [&](uint8_t* vertex, size_t) {
            // Vertex by vertex, so a stride other than the mesh's never reads past its buffer.
            const UINT taken = std::min(stride, kMeshVertexBytes);
            for (UINT i = 0; i < count; ++i, in += kMeshVertexBytes, vertex += stride)
            {
                std::memcpy(vertex, in, taken);
                std::memset(vertex + taken, 0, stride - taken);
            }
            return S_OK;
        });
    });
    if (FAILED(hr))
        return hr;
    out = std::move(copy);
    return S_OK;
}

// Measures the mesh's own vertex buffer rather than the copy, whose stride may be too short for a
// whole position. The cast works because the position opens each vertex; the 32-byte step passes
// over the rest.
HRESULT ComputeSphere(ID3DXMesh* mesh, MeshResource& out)
{
    DX_ComPtr<IDirect3DVertexBuffer9> vertices;
    HRESULT hr = mesh->GetVertexBuffer(&vertices);
    if (FAILED(hr))
        return hr;
    const DWORD count = mesh->GetNumVertices();
    return EditBufferElements<uint8_t>(vertices.Get(), [&](const uint8_t* data, size_t bytes) {
        if (bytes / kMeshVertexBytes < count)
            return E_FAIL;
        return D3DXComputeBoundingSphere(reinterpret_cast<const D3DXVECTOR3*>(data), count,
                                         kMeshVertexBytes, &out.centre, &out.radius);
    });
}

// The loaded mesh as the 32-byte layout with fresh normals, optimised in place.
HRESULT PrepareMesh(ID3DXMesh* loaded, ID3DXBuffer* adjacency, MeshPtr& out)
{
    MeshPtr clone;
    // The clone must have room for normals before they are computed. Without D3DXMESH_32BIT it
    // also has the 16-bit indices that CopyMeshIndices insists on.
    HRESULT hr =
        loaded->CloneMeshFVF(D3DXMESH_SYSTEMMEM, kMeshVertexFormat, GetCurrentDevice(), &clone);
    if (FAILED(hr))
        return hr;
    // Without adjacency each vertex averages only the faces that reference it, so vertices doubled
    // along a seam keep separate normals and the edge stays hard.
    hr = D3DXComputeNormals(clone.Get(), nullptr);
    if (FAILED(hr))
        return hr;
    // Adjacency is listed by face in loaded order. Cloning keeps that order, so the table still
    // fits here; once OptimizeInplace has reordered the faces it no longer does.
    const auto* faces =
        adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr;
    hr = clone->OptimizeInplace(kOptimiseFlags, faces, nullptr, nullptr, nullptr);
    // A D3DX without the vertex-cache ordering (Wine's) still compacts and sorts: the order
    // only makes drawing faster.
    if (hr == E_NOTIMPL)
        hr = clone->OptimizeInplace(kReorderFlags, faces, nullptr, nullptr, nullptr);
    if (FAILED(hr))
        return hr;
    out = std::move(clone);
    return S_OK;
}

// Fills a fresh record from the loaded mesh; out changes only when every step succeeded.
HRESULT BuildMesh(ID3DXMesh* loaded, ID3DXBuffer* adjacency, UINT stride, MeshResource& out)
{
    MeshPtr mesh;
    HRESULT hr = PrepareMesh(loaded, adjacency, mesh);
    if (FAILED(hr))
        return hr;
    MeshResource built;
    // Counted after PrepareMesh, since compacting can drop vertices and faces that nothing uses.
    built.vertexCount = mesh->GetNumVertices();
    built.faceCount = mesh->GetNumFaces();
    // The chain stops at the first failure with its code in hr, and built releases whatever it
    // already holds.
    if (FAILED(hr = CopyMeshIndices(mesh.Get(), built.indexBuffer)) ||
        FAILED(hr = CopyMeshVertices(mesh.Get(), stride, built.vertexBuffer)) ||
        FAILED(hr = ComputeSphere(mesh.Get(), built)))
        return hr;
    out = std::move(built);
    return S_OK;
}
} // namespace

HRESULT LoadMeshFromMemory(const void* bytes, DWORD size, UINT stride, MeshResource& out)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !bytes || size == 0)
        return E_FAIL;
    MeshPtr loaded;
    // D3DX also hands back materials and effects; they are released on return, as only the
    // adjacency is needed further on.
    BufferPtr adjacency, materials, effects;
    DWORD materialCount = 0;
    const HRESULT hr =
        D3DXLoadMeshFromXInMemory(bytes, size, D3DXMESH_SYSTEMMEM, device, &adjacency, &materials,
                                  &effects, &materialCount, &loaded);
    if (FAILED(hr))
        return hr;
    return BuildMesh(loaded.Get(), adjacency.Get(), stride, out);
}

HRESULT LoadMeshFromFile(const qvi_string& fileName, UINT stride, MeshResource& out)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || fileName.empty())
        return E_FAIL;
    MeshPtr loaded;
    BufferPtr adjacency, materials, effects;
    DWORD materialCount = 0;
    const HRESULT hr = D3DXLoadMeshFromXW(AsWide(fileName), D3DXMESH_SYSTEMMEM, device, &adjacency,
                                          &materials, &effects, &materialCount, &loaded);
    if (FAILED(hr))
        return hr;
    return BuildMesh(loaded.Get(), adjacency.Get(), stride, out);
}

HRESULT LoadModuleMesh(HMODULE module, int id, UINT stride, MeshResource& out)
{
    LockedResource resource;
    if (!LockModuleResource(module, id, kPictureResourceType, resource))
        return E_FAIL;
    return LoadMeshFromMemory(resource.bytes, resource.size, stride, out);
}
