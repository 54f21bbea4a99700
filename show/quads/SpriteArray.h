// The batches the particle engine, the sprite effects and the quad batches draw: a frame that
// owns a vertex buffer of DX_V::PCT (QN_SimpleMesh), one that also owns a 16-bit index buffer
// (QN_IndexedMesh), and one whose buffers hold independent quads (QN_SpriteArrayT). Both
// buffers live in the managed pool, so they survive a device reset. Buffers are made on the
// current device.
//
// A copy shares the buffers (one more reference each) and never the frame's controller.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"
#include "document/objects/Frame.h"
#include "show/quads/BatchLayout.h"

#include <cstdint>

class QN_SimpleMesh : public QN_Frame
{
public:
    QN_SimpleMesh() = default;

    // Replaces the buffer with one of n vertices (write-only, FVF 0x142, managed); primitive
    // type triangle list, primitive count 0. A failed creation leaves no buffer.
    HRESULT CreateVertexBuffer(uint32_t n);

    // Locks the whole buffer into the write pointer; null (and nothing locked) without a
    // buffer or when the lock fails.
    DX_V::PCT* LockVertices();
    // Clears the write pointer and unlocks, when locked.
    void UnlockVertices();
    // Unlocks, when locked, and releases the buffer.
    void ReleaseVertexBuffer();

    DX_ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    DX_V::PCT* writePointer = nullptr;
    uint32_t vertexCount = 0;
    // Triangle strip until a buffer is created, then triangle list.
    int32_t primitiveType = D3DPT_TRIANGLESTRIP;
    // The drawing code passes its own count.
    uint32_t primitiveCount = 0;

private:
    // The buffer of n vertices on the current device, once the counts are set.
    HRESULT MakeVertexBuffer(uint32_t n);
};

class QN_IndexedMesh : public QN_SimpleMesh
{
public:
    DX_ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    // Triangles the index buffer was built for.
    uint32_t triangleCapacity = 0;
    uint16_t* indexWritePointer = nullptr;
};

class QN_SpriteArrayT : public QN_IndexedMesh
{
public:
    // Buffers for n independent quads: 4n vertices, capacity 2n triangles and the indices
    // (4k, 4k+1, 4k+2) (4k+2, 4k+1, 4k+3) of every quad k. A count whose vertices 16-bit indices
    // cannot address (more than 16384 quads) is refused with E_INVALIDARG and leaves no buffers.
    // Buffers that cannot be made leave a capacity of 0.
    HRESULT CreateBuffers(uint32_t n);

private:
    // The index buffer of n quads on the current device, filled, once the vertices are made.
    HRESULT MakeQuadIndices(uint32_t n);
};
