// The batches in a build without Direct3D (the native one): no buffer is ever made, so a batch
// keeps the counts it was asked for, holds nothing (capacity 0) and never gives a write pointer.
// The counts are SpriteArray.cpp's, the same as in the Windows build without a device, so code
// that sizes batches runs the same in both.
#include "show/quads/SpriteArray.h"

HRESULT QN_SimpleMesh::MakeVertexBuffer(uint32_t)
{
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

HRESULT QN_SpriteArrayT::MakeQuadIndices(uint32_t)
{
    return E_FAIL; // no device
}
