/*
 * Keeps a large run of quads in a row of indexed meshes and draws any leading part of it.
 * SetQuadCount sizes the batches and builds their buffers, callers then fill the vertices between
 * LockAll and UnlockAll, and DrawFirst walks the batches in order until the wanted quads are used
 * up.
 */
#include "show/quads/QuadBatch.h"

#include "document/device/CurrentDevice.h"

#include <algorithm>

namespace
{
// Corner order of a quad's four vertices, matching the index pattern: left column v 1 then v 0,
// then the right column likewise.
constexpr float kDefaultUV[kVerticesPerQuad][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
} // namespace

HRESULT QuadBatch::Batch::Create(uint32_t quads)
{
    const HRESULT hr = mesh.CreateBuffers(quads);
    if (FAILED(hr) || quads == 0)
        return hr;
    DX_V::PCT* vertices = mesh.LockVertices();
    if (!vertices)
        return E_FAIL;
    // With all corners at the origin, a quad that no caller has written yet has no area and covers
    // no pixels.
    for (uint32_t i = 0; i < kVerticesPerQuad * quads; ++i)
    {
        const float* uv = kDefaultUV[i % kVerticesPerQuad];
        vertices[i] = {0.0f, 0.0f, 0.0f, 0u, uv[0], uv[1]};
    }
    mesh.UnlockVertices();
    return S_OK;
}

void QuadBatch::SetQuadCount(uint32_t n)
{
    const std::vector<uint32_t> counts = SplitQuadBatches(n);
    m_batches.resize(counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
    {
        // Buffers are built anew for every batch, earlier ones included, so vertices written
        // before the call must be written again.
        m_batches[i].Create(counts[i]);
        // Batches added by the resize start without a texture; batch 0 survives it and passes its
        // own on.
        m_batches[i].texture = m_batches[0].texture;
    }
    m_quadCount = n;
}

void QuadBatch::LockAll()
{
    for (Batch& batch : m_batches)
        batch.mesh.LockVertices();
}

void QuadBatch::UnlockAll()
{
    for (Batch& batch : m_batches)
        batch.mesh.UnlockVertices();
}

void QuadBatch::SetTexture(const TexturePtr& texture)
{
    for (Batch& batch : m_batches)
        batch.texture = texture;
}

void QuadBatch::DrawFirst(uint32_t n) const
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    uint32_t left = std::min(n, m_quadCount);
    for (const Batch& batch : m_batches)
    {
        const uint32_t quads = std::min(left, kMaxQuadsPerBatch);
        if (quads == 0)
            break;
        // The share is taken off before the buffer check, so a batch without buffers still uses up
        // its quads and later batches keep their numbering.
        left -= quads;
        const QN_SpriteArrayT& mesh = batch.mesh;
        if (!mesh.vertexBuffer || !mesh.indexBuffer)
            continue;
        device->SetTexture(0, batch.texture.Get());
        device->SetIndices(mesh.indexBuffer.Get());
        device->SetFVF(DX_V::kPCTFvf);
        device->SetStreamSource(0, mesh.vertexBuffer.Get(), 0, sizeof(DX_V::PCT));
        // For n = 20000 the first batch draws 65532 vertices and 32766 triangles, the second 14468
        // and 7234. The min calls keep the draw within what the mesh holds.
        device->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(mesh.primitiveType), 0, 0,
                                     std::min(quads * kVerticesPerQuad, mesh.vertexCount), 0,
                                     std::min(quads * kTrianglesPerQuad, mesh.triangleCapacity));
    }
}
