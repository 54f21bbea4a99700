/*
 * Passes the frame's calls on to the owned generator and stores the sprites that generator
 * produces. Batches, bounds and counts are parallel lists under one index. Filling them follows a
 * fixed order: SetBatchCount, ResizeBatch, LockBatch, then SetQuad directly or through the sprite
 * helpers, and finally UnlockBatch.
 */
#include "particles/generators/ParticlesObject.h"

#include "document/params/ColourParams.h"
#include "particles/generators/GeneratorBase.h"
#include "particles/generators/GeneratorParticle.h"
#include "particles/render/QuadVertices.h"

// The base takes ownership first, so the typed pointer has to come from Owned(); the parameter is
// already empty by then. It does not own the generator.
QN_ParticlesObj::QN_ParticlesObj(std::unique_ptr<QN_ParticleGenerator> generator)
    : QN_ABObj(std::move(generator)), m_generator(static_cast<QN_ParticleGenerator*>(Owned()))
{
    if (m_generator)
        m_generator->Attach(*this);
}

QN_ParticlesObj::~QN_ParticlesObj() = default;

void QN_ParticlesObj::Draw(QN_2D_Light& layer)
{
    if (m_generator)
        m_generator->Draw(layer, *this);
}

bool QN_ParticlesObj::NeedsBackground() const
{
    return Enabled() && m_generator && m_generator->NeedsBackground();
}

void QN_ParticlesObj::Update(float localTime)
{
    if (m_generator)
        m_generator->Update(localTime, *this);
}

bool QN_ParticlesObj::HitTest(int x, int y)
{
    return m_generator && m_generator->Query(x, y);
}

void QN_ParticlesObj::CollectRects(std::vector<ViewRect>& rects, const ViewRect&) const
{
    // Appends to what the list already holds and ignores the view, so rectangles are not clipped
    // to it.
    for (const auto& batchBounds : bounds)
        rects.insert(rects.end(), batchBounds.begin(), batchBounds.end());
}

void QN_ParticlesObj::SetBatchCount(size_t count)
{
    // The three lists must change size together, because the other methods check an index against
    // the batches alone before using it on the rest.
    batches.resize(count);
    bounds.resize(count);
    counts.resize(count, 0);
}

bool QN_ParticlesObj::ResizeBatch(size_t i, uint32_t n)
{
    if (i >= batches.size())
        return false;
    QN_SpriteArrayT& batch = batches[i];
    // A sprite takes two triangles, so a capacity of 200 serves up to 100 sprites without new
    // buffers. The 64-bit product keeps a huge n from wrapping round to a small number.
    if (batch.triangleCapacity < 2 * static_cast<uint64_t>(n))
        batch.CreateBuffers(n);
    const bool holds = n <= kMaxSpritesPerArray;
    // An n above the limit is stored as 0, so no bounds or count remain for sprites that have no
    // buffer.
    const uint32_t held = holds ? n : 0;
    bounds[i].resize(held);
    counts[i] = held;
    return holds;
}

bool QN_ParticlesObj::LockBatch(size_t i)
{
    if (i >= batches.size())
        return false;
    QN_SpriteArrayT& batch = batches[i];
    if (batch.vertexBuffer)
        batch.LockVertices();
    // The write pointer decides the result, so a batch that has no buffer and a lock that failed
    // are reported alike.
    return batch.writePointer != nullptr;
}

void QN_ParticlesObj::UnlockBatch(size_t i)
{
    if (i < batches.size())
        batches[i].UnlockVertices();
}

bool QN_ParticlesObj::SetQuad(size_t i, size_t j, const SpriteQuad& quad)
{
    if (i >= batches.size())
        return false;
    QN_SpriteArrayT& batch = batches[i];
    // The lists are public and can be resized separately, so the sprite index is checked against
    // the count, the bounds and the vertices before anything is written.
    const bool heldSprite =
        j < counts[i] && j < bounds[i].size() && j < batch.vertexCount / kVerticesPerQuad;
    if (!batch.writePointer || !heldSprite)
        return false;
    std::copy(std::begin(quad.vertices), std::end(quad.vertices),
              batch.writePointer + j * kVerticesPerQuad);
    // Stored along with the vertices, so CollectRects reports the quad as last written.
    bounds[i][j] = QuadBounds(quad);
    return true;
}

bool QN_ParticlesObj::PutSprite(size_t i, size_t j, const QN_Particle& particle, float size,
                                float f, const SmartColorAlpha& colour)
{
    // A particle scale of 0.5 and a size of 64 give a side of 32; the particle's angle plays no
    // part here.
    const float side = particle.attributes[QN_Particle::kScale] * size;
    SpriteQuad quad = BuildSpriteQuadCentered(particle.position.x, particle.position.y,
                                              particle.position.z, side, side);
    SetQuadColour(quad, SpriteColour(colour.colour.value, SpriteAlpha(particle, f, colour)));
    return SetQuad(i, j, quad);
}

bool QN_ParticlesObj::PutRotatedSprite(size_t j, const QN_Particle& particle, float widthFactor,
                                       float heightFactor, float f, const SmartColorAlpha& colour)
{
    return SetQuad(0, j, RotatedSpriteQuad(particle, widthFactor, heightFactor, f, colour));
}

SpriteQuad RotatedSpriteQuad(const QN_Particle& particle, float widthFactor, float heightFactor,
                             float f, const SmartColorAlpha& colour)
{
    const float scale = particle.attributes[QN_Particle::kScale];
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, particle.attributes[QN_Particle::kAngle]);
    D3DXVECTOR3 widthAxis(scale * widthFactor, 0.0f, 0.0f);
    D3DXVECTOR3 heightAxis(0.0f, scale * heightFactor, 0.0f);
    // The axes are turned as offsets about the origin before the position is brought in; turning
    // finished corners would swing the sprite round the origin as well.
    D3DXVec3TransformCoord(&widthAxis, &widthAxis, &turn);
    D3DXVec3TransformCoord(&heightAxis, &heightAxis, &turn);
    SpriteQuad quad = BuildSpriteQuad(particle.position, widthAxis, heightAxis, 1.0f);
    SetQuadColour(quad, SpriteColour(colour.colour.value, SpriteAlpha(particle, f, colour)));
    return quad;
}

float SpriteAlpha(const QN_Particle& particle, float f, const SmartColorAlpha& colour)
{
    // Alpha 0.8, f 0.5 and a full opacity byte of 255 give 0.4. The result is not clamped here.
    return particle.attributes[QN_Particle::kAlpha] * f * colour.Alpha() / 255.0f;
}
