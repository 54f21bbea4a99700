// Very many textured quads drawn in indexed batches of at most 16383 quads, one draw call per
// batch. The index buffers are filled once when a batch is made; callers rewrite the vertices
// between LockAll and UnlockAll, four DX_V::PCT per quad in the default quad's order.
#pragma once

#include "document/device/TextureRecord.h"
#include "show/quads/SpriteArray.h"

#include <cstdint>
#include <vector>

class QuadBatch
{
public:
    struct Batch
    {
        // A batch of m quads: buffers for m quads, every vertex at the origin in colour 0 with
        // the default texture coordinates. A batch of 0 quads gets no buffers.
        HRESULT Create(uint32_t quads);

        QN_SpriteArrayT mesh;
        TexturePtr texture;
    };

    // Splits n quads over batches (n / 16383 + 1 of them) and stores n; every batch takes
    // batch 0's texture.
    void SetQuadCount(uint32_t n);
    // Locks every batch's vertex buffer into its write pointer.
    void LockAll();
    void UnlockAll();
    // Every batch takes the texture.
    void SetTexture(const TexturePtr& texture);
    // One indexed draw per batch that has buffers, with its own texture.
    void Draw() const { DrawFirst(m_quadCount); }
    // The same for the first n quads only, in their batches' order: a caller whose later quads
    // are invisible spares the rasteriser their pixels. Batches past the n-th quad are not
    // drawn.
    void DrawFirst(uint32_t n) const;

    uint32_t QuadCount() const { return m_quadCount; }
    const std::vector<Batch>& Batches() const { return m_batches; }
    std::vector<Batch>& Batches() { return m_batches; }

private:
    uint32_t m_quadCount = 0;
    std::vector<Batch> m_batches;
};
