/*
 * Runs a generator of short-lived stars with sparks behind them and turns both into four sprite
 * batches. Each update first ages the living particles, then emits sparks and new stars, and last
 * rewrites all vertices, so a star is in the batches in the frame of its birth. Stars live in the
 * particle list and sparks in the trail list; a core and its glow are drawn from the same particle
 * at the same index. A star's whole life is fixed when it is made, by the processes attached to
 * it, so later parameter changes to speed or times affect only new stars.
 */
#include "effects/generators/FallingStars.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "effects/generators/MaskedLayers.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/ParticlesObject.h"
#include "show/quads/BatchLayout.h"

#include <algorithm>

namespace
{
constexpr float kTrailLifetimeScale = 0.01f;
constexpr float kTrailRateScale = 2.0f;
constexpr float kTrailSizeScale = 0.01f;
constexpr float kStarSpeedScale = 8.0f;
constexpr float kStarRateScale = 0.02f;
// Together with the offset of 1, a raw value of 25 gives a glow twice the core's side, and 0 gives
// one of equal size.
constexpr float kGlowSizeScale = 0.04f;
constexpr float kGlowSizeOffset = 1.0f;
constexpr float kFullTurn = 6.2831855f;
// Radians per second of spin for each view unit per second of flight.
constexpr float kSpinPerSpeed = 0.002f;

const bool g_starsRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FallingStars>>(
    ClassRegistry::Instance(), u"QN_FallingStars");

// Clamps before narrowing, so a huge count cannot wrap to a small one. The limit is one above the
// array maximum, which keeps a count that is too large distinct from an exactly full array.
uint32_t Held(size_t n)
{
    return static_cast<uint32_t>(std::min<size_t>(n, kMaxSpritesPerArray + 1));
}
} // namespace

QN_FallingStars::QN_FallingStars()
{
    lifetime.SetMapping(kTrailLifetimeScale, 0.0f);
    rate.SetMapping(kTrailRateScale, 0.0f);
    size.SetMapping(kTrailSizeScale, 0.0f);
    starSpeed.SetMapping(kStarSpeedScale, 0.0f);
    starRate.SetMapping(kStarRateScale, 0.0f);
    glowSize.SetMapping(kGlowSizeScale, kGlowSizeOffset);
}

void QN_FallingStars::Write(OutArchive& archive) const
{
    // The field order is the file format and must match Read.
    archive.WriteRecordHeader(u"QN_FallingStars", kVersion);
    WriteParam(archive, starSpeed);
    WriteParam(archive, starRate);
    WriteParam(archive, direction);
    WriteParam(archive, starSize);
    WriteParam(archive, glowSize);
    WriteParam(archive, shownTime);
    WriteParam(archive, fadeInTime);
    WriteParam(archive, fadeOutTime);
    // The region without a record level of its own: the textured generator's record follows.
    WriteMediaQuad(archive, region);
    QN_TexParticleGenerator::Write(archive);
}

bool QN_FallingStars::Read(InArchive& archive, int version)
{
    return ReadParam(archive, starSpeed, ParamRead::Notifying) &&
           ReadParam(archive, starRate, ParamRead::Raw) &&
           ReadParam(archive, direction, ParamRead::Raw) &&
           ReadParam(archive, starSize, ParamRead::Raw) &&
           ReadParam(archive, glowSize, ParamRead::Notifying) &&
           ReadParam(archive, shownTime, ParamRead::Notifying) &&
           ReadParam(archive, fadeInTime, ParamRead::Notifying) &&
           ReadParam(archive, fadeOutTime, ParamRead::Notifying) &&
           QN_ParticleRctRgnGenerator::Read(archive, version);
}

std::unique_ptr<QN_ParticleGenerator> QN_FallingStars::Clone() const
{
    return std::make_unique<QN_FallingStars>(*this);
}

void QN_FallingStars::Update(float time, QN_ParticlesObj& object)
{
    // Names the root generator's update directly, so no update of a class in between runs.
    QN_ParticleGenerator::Update(time, object);
    EmitStars();
    BuildVertices(object);
}

void QN_FallingStars::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    // Made once, so that a draw allocates nothing.
    static const MaskedLayers layers{{{kStarCores, 0}, {kTrailCores, 1}},
                                     {{kTrailGlows, 3}, {kStarGlows, 2}}};
    DrawMaskedLayers(layer, *this, object, layers);
}

bool QN_FallingStars::NeedsBackground() const
{
    return CanDrawMaskedLayers(*this);
}

void QN_FallingStars::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    AcquireMaskTarget();
    // Dropping the stored particles makes the star list start empty on each attach.
    particles.clear();
    object.SetBatchCount(kBatchCount);
}

void QN_FallingStars::EmitStars()
{
    const float runningTime = speedFactor.Total();
    // Sparks come before new stars, so a star made in this call is not yet in the list while
    // sparks are emitted.
    EmitTrail(runningTime);
    const int due = starRate.Take(runningTime);
    // The star batches draw one sprite per live star: none is born beyond what they hold.
    const size_t room = particles.size() < kMaxLiveGeneratorParticles
                            ? kMaxLiveGeneratorParticles - particles.size()
                            : 0;
    const size_t stars = std::min<size_t>(static_cast<size_t>(due), room);
    for (size_t i = 0; i < stars; ++i)
        MakeStar();
}

// Corners 0 and 3 serve as opposite ends of the region, and each axis is drawn evenly between
// them: from -100 to 300, a random 0.25 gives 0. The star starts at depth 0.
void QN_FallingStars::MakeStar()
{
    const D3DXVECTOR3& low = region.corners[0].value;
    const D3DXVECTOR3& high = region.corners[3].value;
    const float y = QuorrixRandUnit() * (high.y - low.y) + low.y;
    const float x = QuorrixRandUnit() * (high.x - low.x) + low.x;
    QN_Particle& star = AppendParticle(particles, m_dead.list, x, y, 0.0f);
    // The star must start transparent because the first fade adds 1 to alpha and the last takes 1
    // away.
    star.attributes[QN_Particle::kAlpha] = 0.0f;
    star.attributes[QN_Particle::kAngle] = QuorrixRandUnit() * kFullTurn;
    const float fadeIn = fadeInTime.Seconds();
    const float shown = shownTime.Seconds();
    const float fadeOut = fadeOutTime.Seconds();
    const float s = starSpeed.Result();
    const D3DXVECTOR4& axis = direction.XAxis();
    // The lifetime ends exactly with the fade-out. With a fade-in of 0.5 s, 2 s shown and a
    // fade-out of 1 s, the star lives 3.5 s and fades out from 2.5 to 3.5.
    star.AddProcess(std::make_unique<PAgeConst>(shown + fadeIn + fadeOut));
    // The y component is negated so that a growing angle turns the flight towards negative y.
    star.AddProcess(std::make_unique<PKinetic>(D3DXVECTOR3(axis.x * s, -axis.y * s, axis.z * s),
                                               D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    star.AddProcess(std::make_unique<PFade>(QN_Particle::kAlpha, 0.0f, fadeIn, 1.0f));
    // Faster stars spin faster: 800 units per second gives 1.6 radians per second, and the sign is
    // picked at random for each star.
    const float spin = s * kSpinPerSpeed;
    star.AddProcess(std::make_unique<PSpin>(QuorrixRandOdd() ? -spin : spin));
    star.AddProcess(std::make_unique<PFade>(QN_Particle::kAlpha, fadeIn + shown,
                                            fadeIn + shown + fadeOut, -1.0f));
}

// Batches are resized before any lock is taken. An empty list resizes its batches to 0 here, which
// is why the writers can simply return when there is nothing to write.
void QN_FallingStars::BuildVertices(QN_ParticlesObj& object)
{
    const uint32_t stars = Held(particles.size());
    const uint32_t sparks = Held(trail.size());
    object.ResizeBatch(kStarCores, stars);
    object.ResizeBatch(kStarGlows, stars);
    object.ResizeBatch(kTrailCores, sparks);
    object.ResizeBatch(kTrailGlows, sparks);
    const float intensity = timing.Current()->GetIntensity();
    WriteStars(object, intensity);
    if (object.BatchCount() > 1)
        WriteTrails(object, intensity);
}

void QN_FallingStars::WriteStars(QN_ParticlesObj& object, float intensity)
{
    if (particles.empty())
        return;
    const bool coresLocked = object.LockBatch(kStarCores);
    // The glows are locked only once the cores are, and vertices are written only with both held.
    // If the second lock fails, the cores are still unlocked at the end.
    const bool glowsLocked = coresLocked && object.LockBatch(kStarGlows);
    if (glowsLocked)
    {
        const float side = static_cast<float>(starSize.value);
        size_t k = 0;
        for (const QN_Particle& star : particles)
        {
            object.PutRotatedSprite(k, star, side, side, intensity, colour1);
            // The index advances in this second call, after the core has used it, so core and glow
            // share one slot. Only the core follows the star's angle. With a star size of 10 and a
            // glow factor of 2, the glow's side is 20.
            object.PutSprite(kStarGlows, k++, star, glowSize.Result() * side, intensity, colour2);
        }
        object.UnlockBatch(kStarGlows);
    }
    if (coresLocked)
        object.UnlockBatch(kStarCores);
}

void QN_FallingStars::WriteTrails(QN_ParticlesObj& object, float intensity)
{
    if (trail.empty())
        return;
    const bool coresLocked = object.LockBatch(kTrailCores);
    const bool glowsLocked = coresLocked && object.LockBatch(kTrailGlows);
    if (glowsLocked)
    {
        // Sparks scale with the star: a star size of 20 and a raw trail size of 50 give 20 x 0.5 =
        // 10, and a glow factor of 2 makes the spark's glow 20.
        const float side = static_cast<float>(starSize.value) * size.Result();
        size_t k = 0;
        for (const QN_Particle& spark : trail)
        {
            object.PutSprite(kTrailCores, k, spark, side, intensity, colour1);
            object.PutSprite(kTrailGlows, k++, spark, glowSize.Result() * side, intensity,
                             colour2);
        }
        object.UnlockBatch(kTrailGlows);
    }
    // Reached also when the glow lock failed, so a successful core lock is always released.
    if (coresLocked)
        object.UnlockBatch(kTrailCores);
}
