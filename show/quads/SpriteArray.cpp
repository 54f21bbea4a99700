// What a batch keeps whether or not a device makes its buffers: the counts it was asked for, the
// capacity of what was made, and the refusal of counts 16-bit indices cannot address. The
// buffers themselves are made in SpriteArrayDevice.cpp, or never, in SpriteArrayHeadless.cpp.
#include "show/quads/SpriteArray.h"

// A write pointer into a released buffer would be handed out again by LockVertices.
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
    return MakeVertexBuffer(n);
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
    HRESULT hr = CreateVertexBuffer(4 * n);
    if (SUCCEEDED(hr) && n != 0)
        hr = MakeQuadIndices(n);
    // The capacity is what was made, so that a batch whose buffers failed is made again the
    // next time it is asked for sprites.
    if (SUCCEEDED(hr))
        triangleCapacity = 2 * n;
    return hr;
}
