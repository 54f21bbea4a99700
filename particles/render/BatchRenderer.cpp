/*
 * Keeps the quad batches of a particle system with their drawn counts, and forwards drawing,
 * updates and the background question to its control. SetBatchCount has to come first, since the
 * other batch functions do nothing, or answer null or 0, for an index without a batch. Filling
 * then goes through ResizeBatch, which grows the buffers, and LockBatch, which hands out the
 * vertices.
 */
#include "particles/render/BatchRenderer.h"

#include "document/device/TextureRecord.h"
#include "document/params/ColourParams.h"
#include "particles/systems/SystemControl.h"

#include <algorithm>

// The base part owns the control; m_control is a typed pointer to the same object. It is taken
// from Owned() because the parameter has already been moved from by then.
QVI_ParticleSystemMech::QVI_ParticleSystemMech(std::unique_ptr<QVI_ParticleSystemCtrl> control)
    : QN_ABObj(std::move(control)), m_control(static_cast<QVI_ParticleSystemCtrl*>(Owned()))
{
    // Attached first, so that a reset which already runs the system has this object to work with.
    m_control->Attach(*this);
    m_control->Reset();
}

// The batches release their buffers before the base part deletes the control.
QVI_ParticleSystemMech::~QVI_ParticleSystemMech() = default;

void QVI_ParticleSystemMech::Draw(QN_2D_Light& layer)
{
    m_control->Draw(layer);
}

bool QVI_ParticleSystemMech::NeedsBackground() const
{
    return m_control->renderBlock.NeedsBackground();
}

void QVI_ParticleSystemMech::Update(float localTime)
{
    m_control->Update(localTime);
}

void QVI_ParticleSystemMech::SetBatchCount(size_t n)
{
    // Old batches go even when n is unchanged, so pointers from LockBatch or BatchFrame do not
    // outlive this call.
    m_batches.clear();
    for (size_t i = 0; i < n; ++i)
        m_batches.emplace_back(NewBatch());
    m_counts.assign(n, 0);
}

ParticleBatch* QVI_ParticleSystemMech::Batch(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_batches.size())
        return nullptr;
    return m_batches[static_cast<size_t>(index)].get();
}

bool QVI_ParticleSystemMech::HasBatch(int index) const
{
    return Batch(index) != nullptr;
}

// The request is capped first: a count beyond the quads 16-bit indices reach
// would be refused and leave no buffers at all.
void QVI_ParticleSystemMech::EnsureQuadCapacity(int index, uint32_t n)
{
    const uint32_t wanted = std::min(n, kMaxQuads);
    if (HasBatch(index) && QuadCapacity(index) < wanted)
        RemakeBuffers(index, wanted);
}

void QVI_ParticleSystemMech::ResizeBatch(int index, uint32_t n, const ImageTextureInfo& texture)
{
    if (!HasBatch(index))
        return;
    // The capacity comes first: new buffers hold no texture coordinates yet, and SetCount cuts n
    // to what the buffers hold. Asking for 10 quads of a batch with room for 64 keeps the 64 and
    // sets the count to 10.
    EnsureQuadCapacity(index, n);
    WriteTexCoords(index, texture);
    SetCount(index, n);
}

QuadTexCoords QVI_ParticleSystemMech::BaseTexCoords(const ImageTextureInfo& texture) const
{
    const ParticleLook& look = m_control->renderBlock;
    return ::BaseTexCoords(texture.widthRatio, texture.heightRatio,
                           look.horizontalMirror.value != 0, look.verticalMirror.value != 0);
}

void QVI_ParticleSystemMech::WriteTexCoords(int index, const ImageTextureInfo& texture)
{
    DX_V::PCT* vertices = LockBatch(index);
    if (!vertices)
        return;
    const QuadTexCoords coords = BaseTexCoords(texture);
    const uint32_t quads = QuadCapacity(index);
    for (uint32_t k = 0; k < quads; ++k)
        WriteQuadTexCoords(vertices + kVerticesPerQuad * k, coords);
    UnlockBatch(index);
}

uint32_t QVI_ParticleSystemMech::Count(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_counts.size())
        return 0;
    return m_counts[static_cast<size_t>(index)];
}

void QVI_ParticleSystemMech::SetCount(int index, uint32_t n)
{
    if (index < 0 || static_cast<size_t>(index) >= m_counts.size())
        return;
    m_counts[static_cast<size_t>(index)] = std::min(n, QuadCapacity(index));
}

void QVI_ParticleSystemMech::WriteQuadColor(float opacity, DX_V::PCT* quad) const
{
    ::WriteQuadColor(m_control->renderBlock.colour, quad, opacity);
}

void WriteQuadColor(const SmartColorAlpha& colour, DX_V::PCT* quad, float opacity)
{
    WriteQuadColour(quad, PackQuadColour(colour.colour.value, colour.Alpha(), opacity));
}
