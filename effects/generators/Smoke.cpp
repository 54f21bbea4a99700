/*
 * Emits puffs of smoke, gives each its motion at birth and turns the living ones into sprites.
 * Update steps the emission by the origin clock and then writes the quads; Attach runs the same
 * emission ahead of time, so the first frame already shows drifting smoke. A puff's movement,
 * growth, fading and spin are callbacks set up in CreateParticle, while its size and alpha are
 * read back in PuffQuad.
 */
#include "effects/generators/Smoke.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/render/QuadVertices.h"
#include "show/quads/BatchLayout.h"

#include <algorithm>

namespace
{
// A raw 50 is still air, a raw 0 gives -100 and a raw 100 gives +100 along x.
constexpr float kWindScale = 2.0f;
constexpr float kWindOffset = -100.0f;
// A puff's alpha rises at this times the intensity while more than 80 % of its life is left.
constexpr float kFadeInRate = 5.0f;
constexpr float kFadeInShare = 0.8f;
constexpr float kBirthSize = 0.5f;
// Degrees per second a puff turns at most, either way.
constexpr float kSpinRange = 50.0f;
// Five seconds of smoke before the first frame.
constexpr int kPreRunSteps = 100;
constexpr float kPreRunStep = 0.05f;

const bool g_smokeRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_Smoke>>(ClassRegistry::Instance(), u"QN_Smoke");
} // namespace

QN_Smoke::QN_Smoke()
{
    wind.SetMapping(kWindScale, kWindOffset);
}

void QN_Smoke::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_Smoke", kVersion);
    WriteParam(archive, wind);
    QN_ParticleOriginGenerator::Write(archive);
}

bool QN_Smoke::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, wind, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) &&
           QN_ParticleOriginGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_Smoke::Clone() const
{
    return std::make_unique<QN_Smoke>(*this);
}

void QN_Smoke::Update(float time, QN_ParticlesObj& object)
{
    // The puffs move before the quads are built, so the sprites show this frame's positions.
    EmitPuffs(originSpeed.Advance(time));
    BuildVertices(object);
}

void QN_Smoke::Attach(QN_ParticlesObj& object)
{
    QN_StaticGenerator::Attach(object);
    object.SetBatchCount(1);
    // Only the particles are made here; their quads are first written by the next Update.
    for (int i = 0; i < kPreRunSteps; ++i)
        EmitPuffs(kPreRunStep);
}

void QN_Smoke::EmitPuffs(float dt)
{
    EmitParticles(dt);
    // Applied after the births of this step, so it limits only what the next step starts with.
    accumulator = std::min(accumulator, life.Result());
}

std::unique_ptr<OriginParticle> QN_Smoke::CreateParticle()
{
    auto puff = QN_ParticleOriginGenerator::CreateParticle();
    const float seconds = puff->life;
    puff->acceleration = D3DXVECTOR3(wind.Result(), 0.0f, 0.0f);
    const float intensity = timing.Current()->GetIntensity();
    puff->callbacks.push_back({{}, OriginParticle::Move});
    // A life of zero gets no growth instead of a division by zero; a life of 4 seconds gives a
    // rate of 0.25.
    puff->callbacks.push_back({{seconds > 0.0f ? 1.0f / seconds : 0.0f, 0.0f}, OriginParticle::Grow});
    puff->size = kBirthSize;
    // For a life of 4 seconds the threshold is 3.2 seconds. The alpha starts at 0 below, so a puff
    // appears gradually.
    puff->callbacks.push_back(
        {{kFadeInRate * intensity, kFadeInShare * seconds}, OriginParticle::FadeIn});
    puff->alpha = 0.0f;
    puff->callbacks.push_back({{1.0f, seconds}, OriginParticle::FadeOut});
    // Maps 0..1 to -50..50 degrees per second, so 0.75 gives 25.
    const float spin = QuorrixRandUnit() * 2.0f * kSpinRange - kSpinRange;
    puff->callbacks.push_back({{spin, 0.0f}, OriginParticle::Rotate});
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, QuorrixRandUnit() * 360.0f * kQuorrixPi / 180.0f);
    const D3DXVECTOR3 x(1.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 y(0.0f, 1.0f, 0.0f);
    // One matrix turns both axes, which keeps them perpendicular and the sprite square.
    D3DXVec3TransformCoord(&puff->axisA, &x, &turn);
    D3DXVec3TransformCoord(&puff->axisB, &y, &turn);
    return puff;
}

SpriteQuad QN_Smoke::PuffQuad(const OriginParticle& puff) const
{
    SpriteQuad quad = BuildSpriteQuad(puff.position, puff.axisA, puff.axisB,
                                      static_cast<float>(spriteSize.value) * puff.size);
    // The puff's alpha is multiplied by the generator's: 0.5 with a colour alpha of 204 gives 0.4.
    SetQuadColour(quad, SpriteColour(colour1.colour.value, puff.alpha * colour1.Alpha() / 255.0f));
    return quad;
}

void QN_Smoke::BuildVertices(QN_ParticlesObj& object)
{
    const size_t n = originParticles.size();
    // Capped one above the limit, so the narrowing cast cannot wrap a huge count into a small one,
    // while a count over the limit still reads as too many.
    const uint32_t held = static_cast<uint32_t>(std::min<size_t>(n, kMaxSpritesPerArray + 1));
    // The resize comes before the test for no puffs, so the last puff's sprite does not stay in
    // the batch after it is gone.
    if (!object.ResizeBatch(0, held) || n == 0 || !object.LockBatch(0))
        return;
    size_t k = 0;
    for (const auto& puff : originParticles)
        object.SetQuad(0, k++, PuffQuad(*puff));
    object.UnlockBatch(0);
}
