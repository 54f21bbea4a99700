// The batches in a build without Direct3D (the native one): no buffer is ever made, so a batch
// keeps the counts it was asked for, holds nothing and never gives a write pointer. The counts
// follow the Windows build's rules, so code that sizes batches runs the same in both.
#include "show/quads/SpriteArray.h"

void QN_SimpleMesh::ReleaseVertexBuffer()
{
    UnlockVertices();
    vertexBuffer.Reset();
}

HRESULT QN_SimpleMesh::CreateVertexBuffer(uint32_t n)
{
    ReleaseVertexBuffer();
    vertexCount = n;
    primitiveCount = 0;
    primitiveType = D3DPT_TRIANGLELIST;
    return E_FAIL; // no device
}

DX_V::PCT* QN_SimpleMesh::LockVertices()
{
    return nullptr;
}

void QN_SimpleMesh::UnlockVertices()
{
    writePointer = nullptr;
}

HRESULT QN_SpriteArrayT::CreateBuffers(uint32_t n)
{
    indexBuffer.Reset();
    triangleCapacity = 0;
    if (n > kMaxSpritesPerArray)
    {
        ReleaseVertexBuffer();
        vertexCount = 0;
        return E_INVALIDARG;
    }
    const HRESULT hr = CreateVertexBuffer(4 * n);
    triangleCapacity = 2 * n;
    return hr;
}
