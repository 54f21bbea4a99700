// The batches' buffers on the current device.
#include "show/quads/SpriteArray.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"

namespace
{
HRESULT CreateIndices(IDirect3DDevice9* device, uint32_t quads,
                      DX_ComPtr<IDirect3DIndexBuffer9>& buffer)
{
    // The size is in bytes, not in indices or quads.
    const uint32_t bytes = QuadIndexBytes(quads);
    return device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                     &buffer, nullptr);
}
} // namespace

HRESULT QN_SimpleMesh::MakeVertexBuffer(uint32_t n)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    // Tested after the device, so an empty batch still fails when there is no device.
    if (n == 0)
        return S_OK; // nothing to hold: the batch draws nothing
    // Without this the 32-bit product below would wrap, and a buffer too small for n vertices
    // would be made.
    if (n > UINT32_MAX / sizeof(DX_V::PCT))
        return E_INVALIDARG;
    return device->CreateVertexBuffer(n * static_cast<UINT>(sizeof(DX_V::PCT)), D3DUSAGE_WRITEONLY,
                                      DX_V::kPCTFvf, D3DPOOL_MANAGED, &vertexBuffer, nullptr);
}

DX_V::PCT* QN_SimpleMesh::LockVertices()
{
    // A second call while locked gives the same pointer and does not lock again, so one
    // UnlockVertices is enough.
    if (!vertexBuffer || writePointer)
        return writePointer;
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0)))
        return nullptr;
    writePointer = static_cast<DX_V::PCT*>(data);
    return writePointer;
}

void QN_SimpleMesh::UnlockVertices()
{
    if (!writePointer)
        return;
    writePointer = nullptr;
    vertexBuffer->Unlock();
}

HRESULT QN_SpriteArrayT::MakeQuadIndices(uint32_t n)
{
    // CreateBuffers comes here only after a non-empty vertex buffer was made, so a current device
    // was found just before.
    HRESULT hr = CreateIndices(GetCurrentDevice(), n, indexBuffer);
    if (FAILED(hr))
        return hr;
    return EditBufferElements<uint16_t>(indexBuffer.Get(), [&](uint16_t* indices, size_t count) {
        // Checked before anything is written: three quads need room for 18 indices, six each.
        if (count < static_cast<size_t>(n) * kIndicesPerQuad)
            return E_FAIL;
        // Set only while the buffer is being filled; it is null again before the lambda returns.
        indexWritePointer = indices;
        WriteQuadIndices(indices, n);
        indexWritePointer = nullptr;
        return S_OK;
    });
}
