// The batches on a device: QN_SpriteArrayT, drawn through the particle effect.
#include "particles/render/BatchRenderer.h"

#include "document/device/CurrentDevice.h"
#include "show/quads/SpriteArray.h"
#include "show/view/ScreenView.h"

#include <algorithm>

// Adds nothing to the sprite array; it only gives the name declared in the header a definition for
// this build. The array is itself a frame, which is why BatchFrame can return the batch.
struct ParticleBatch : QN_SpriteArrayT
{
};

// Defined where ParticleBatch is complete, as the delete needs its destructor.
void QVI_ParticleSystemMech::BatchDeleter::operator()(ParticleBatch* batch) const
{
    delete batch;
}

ParticleBatch* QVI_ParticleSystemMech::NewBatch()
{
    return new ParticleBatch;
}

uint32_t QVI_ParticleSystemMech::QuadCapacity(int index) const
{
    const ParticleBatch* batch = Batch(index);
    if (!batch || !batch->vertexBuffer)
        return 0;
    // A quad takes two triangles and four vertices, and the scarcer of the two decides: 200
    // triangles with 400 vertices hold 100 quads.
    return std::min(batch->triangleCapacity / 2, batch->vertexCount / kVerticesPerQuad);
}

void QVI_ParticleSystemMech::RemakeBuffers(int index, uint32_t quads)
{
    // Not tested for null: EnsureQuadCapacity calls this only after HasBatch. If the creation
    // fails, the capacity reads 0, and SetCount then cuts the count to 0.
    ParticleBatch* batch = Batch(index);
    batch->ReleaseVertexBuffer();
    batch->CreateBuffers(quads);
}

DX_V::PCT* QVI_ParticleSystemMech::LockBatch(int index)
{
    ParticleBatch* batch = Batch(index);
    return batch ? batch->LockVertices() : nullptr;
}

void QVI_ParticleSystemMech::UnlockBatch(int index)
{
    if (ParticleBatch* batch = Batch(index))
        batch->UnlockVertices();
}

QN_Frame* QVI_ParticleSystemMech::BatchFrame(int index)
{
    return Batch(index);
}

void QVI_ParticleSystemMech::DrawBatch(DX_ComPtr<ID3DXEffect>& effect, const char* technique,
                                       int index)
{
    const ParticleBatch* batch = Batch(index);
    const ScreenView* view = CurrentViewSlot::Get();
    IDirect3DDevice9* device = GetCurrentDevice();
    const uint32_t quads = Count(index);
    if (!effect || !batch || !view || !device || quads == 0 || !batch->vertexBuffer ||
        !batch->indexBuffer)
        return;
    D3DXMATRIX wvp;
    view->ComposeWorld(&wvp, batch->world);
    // Direct3D multiplies row vectors, so the order is world, view, projection.
    D3DXMatrixMultiply(&wvp, &wvp, &view->View());
    D3DXMatrixMultiply(&wvp, &wvp, &view->Projection());
    effect->SetMatrix("wvpMatrix", &wvp);
    if (technique)
        effect->SetTechnique(technique);
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0)))
        return;
    for (UINT pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass);
        device->SetIndices(batch->indexBuffer.Get());
        device->SetFVF(DX_V::kPCTFvf);
        device->SetStreamSource(0, batch->vertexBuffer.Get(), 0, sizeof(DX_V::PCT));
        // The vertex range spans the whole buffer, but only the first 2 x quads triangles are
        // drawn, so 10 counted quads give 20 triangles and stale quads behind them stay unseen.
        device->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(batch->primitiveType), 0, 0,
                                     batch->vertexCount, 0, 2 * quads);
        effect->EndPass();
    }
    effect->End();
}
