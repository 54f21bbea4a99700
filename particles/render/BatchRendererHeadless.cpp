// The batches of a build without a device: the vertices of each batch in
// memory, so that the systems write and the tests read their quads the same
// way; nothing is drawn.
#include "particles/render/BatchRenderer.h"

struct ParticleBatch : QN_Frame
{
    std::vector<DX_V::PCT> vertices;
};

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
    return batch ? static_cast<uint32_t>(batch->vertices.size() / kVerticesPerQuad) : 0;
}

void QVI_ParticleSystemMech::RemakeBuffers(int index, uint32_t quads)
{
    Batch(index)->vertices.assign(static_cast<size_t>(quads) * kVerticesPerQuad, DX_V::PCT{});
}

DX_V::PCT* QVI_ParticleSystemMech::LockBatch(int index)
{
    ParticleBatch* batch = Batch(index);
    return batch && !batch->vertices.empty() ? batch->vertices.data() : nullptr;
}

// Memory needs no unlocking.
void QVI_ParticleSystemMech::UnlockBatch(int) {}

QN_Frame* QVI_ParticleSystemMech::BatchFrame(int index)
{
    return Batch(index);
}

void QVI_ParticleSystemMech::DrawBatch(DX_ComPtr<ID3DXEffect>&, const char*, int) {}
