/*
 * Keeps two lists of particles, the burst sparks and the trail sparks, and turns both into sprite
 * quads on each update. Update advances the clock, then Step ages what lives, leaves trails and
 * adds burst sparks when they are due, and BuildVertices writes the result into the batches.
 * QN_FireworkSimple gives new sparks their life and motion and stores the settings. Both lists
 * share m_dead.list and are counted together against the live limit when a burst spark is born.
 * Attach has to come first, since it sets up the two batches that the later calls fill and draw.
 */
#include "effects/generators/Fireworks.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "effects/generators/MaskedLayers.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/render/QuadVertices.h"
#include "show/quads/BatchLayout.h"

#include <algorithm>
#include <limits>

namespace
{
// Settings map as raw x scale + offset: a raw trail lifetime of 50 becomes 0.5 seconds, and a raw
// trail rate of 0 still gives 1 through its offset.
constexpr float kTrailLifetimeScale = 0.01f;
constexpr float kTrailRateScale = 2.0f;
constexpr float kTrailRateOffset = 1.0f;
constexpr float kGrowthScale = 0.1f;
constexpr float kBurstSpeedScale = 4.0f;
constexpr float kGlowSizeScale = 0.04f;
constexpr float kGlowSizeOffset = 1.0f;

// Initialising this constant does the registering, so nothing has to call it. The name has to
// equal the one Write puts in the record header.
const bool g_fireworkRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FireworkSimple>>(
    ClassRegistry::Instance(), u"QN_FireworkSimple");

const D3DXVECTOR3 kNoAcceleration(0.0f, 0.0f, 0.0f);

// The brightness scales the setting's own alpha: 0.5 on an alpha of 102 gives 0.5 x 102 / 255 =
// 0.2.
uint32_t ColourAt(const SmartColorAlpha& colour, float a)
{
    return SpriteColour(colour.colour.value, a * colour.Alpha() / 255.0f);
}
} // namespace

float LifeRate(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : std::numeric_limits<float>::infinity();
}

QN_Firework::QN_Firework()
{
    lifetime.SetMapping(kTrailLifetimeScale, 0.0f);
    rate.SetMapping(kTrailRateScale, kTrailRateOffset);
    size.SetMapping(kGrowthScale, 0.0f);
    burstSpeed.SetMapping(kBurstSpeedScale, 0.0f);
    glowSize.SetMapping(kGlowSizeScale, kGlowSizeOffset);
}

void QN_Firework::Update(float time, QN_ParticlesObj& object)
{
    // Step gets what the origin clock returns, not the raw time. The quads are built afterwards so
    // that they show this step's positions.
    Step(originSpeed.Advance(time));
    BuildVertices(object);
}

void QN_Firework::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    DrawMaskedLayers(layer, *this, object, CoresAndGlowsOfTheFirstPicture());
}

bool QN_Firework::NeedsBackground() const
{
    return CanDrawMaskedLayers(*this);
}

void QN_Firework::Attach(QN_ParticlesObj& object)
{
    AcquireMaskTarget();
    QN_StaticGenerator::Attach(object);
    particles.clear();
    // BuildVertices addresses these as batch 0 and batch 1, so they have to exist before the first
    // Update.
    object.SetBatchCount(2);
}

void QN_Firework::Step(float dt)
{
    // Ageing comes before the births below, so a burst spark added in this step is first drawn
    // where it was born, with its whole life ahead.
    RunParticleProcesses(particles, dt, m_dead.list);
    RunParticleProcesses(trail, dt, m_dead.list);
    const float runningTime = originSpeed.Total();
    EmitTrail(runningTime);
    if (timing.Type() != QVI_SmartTiming::kContinuous)
    {
        const int phase = timing.Current()->GetPhase();
        // One burst leaves per showing: the first visible step fires and disarms, and only a
        // hidden step arms again. Two showings with no hidden step between them give a single
        // burst.
        if (armed && phase != kPhaseHidden)
        {
            FireBurst();
            armed = false;
        }
        if (phase == kPhaseHidden)
            armed = true;
    }
    else if (runningTime > nextEmission)
    {
        // At most one spark leaves per step, however far the running time has passed nextEmission.
        EmitContinuousSpark(runningTime);
    }
}

void QN_Firework::FireBurst()
{
    const float life = timing.Current()->GetCycleLength();
    // Both batches draw every burst and trail spark: no spark is born that they cannot hold.
    const size_t live = particles.size() + trail.size();
    // The comparison guards an unsigned subtraction, which would wrap to a huge number if the
    // lists were over the limit. With 10 places left and a count of 50, 10 sparks are born.
    const size_t room = live < kMaxLiveGeneratorParticles ? kMaxLiveGeneratorParticles - live : 0;
    const size_t sparks = std::min<size_t>(burstCount.value, room);
    for (size_t i = 0; i < sparks; ++i)
    {
        const D3DXVECTOR3& at = position.value;
        InitBurstParticle(AppendParticle(particles, m_dead.list, at.x, at.y, at.z), life);
    }
}

// The pause is the life over the count: a count of 10 gives a spark every 0.05 seconds. The next
// time is set even when the lists are full, so a spark that finds no room is skipped, not
// postponed.
void QN_Firework::EmitContinuousSpark(float runningTime)
{
    if (particles.size() + trail.size() < kMaxLiveGeneratorParticles)
    {
        const D3DXVECTOR3& at = position.value;
        InitBurstParticle(AppendParticle(particles, m_dead.list, at.x, at.y, at.z),
                          kContinuousLife);
    }
    // A count of 0 makes the one spark and no other.
    nextEmission = burstCount.value == 0
                       ? std::numeric_limits<float>::infinity()
                       : runningTime + kContinuousLife / static_cast<float>(burstCount.value);
}

SpriteQuad QN_Firework::CoreQuad(const QN_Particle& spark, float a) const
{
    const float side = static_cast<float>(sparkSize.value) * spark.attributes[QN_Particle::kScale];
    SpriteQuad quad =
        BuildSpriteQuadCentered(spark.position.x, spark.position.y, spark.position.z, side, side);
    SetQuadColour(quad, ColourAt(colour1, a));
    return quad;
}

SpriteQuad QN_Firework::GlowQuad(const QN_Particle& spark, float a) const
{
    // With a spark size of 10, a scale of 1 and a raw glow size of 25, the core is 10 wide and the
    // glow 10 x (1 + 25 x 0.04) = 20.
    const float side = static_cast<float>(sparkSize.value) *
                       spark.attributes[QN_Particle::kScale] * glowSize.Result();
    SpriteQuad quad =
        BuildSpriteQuadCentered(spark.position.x, spark.position.y, spark.position.z, side, side);
    SetQuadColour(quad, ColourAt(colour2, a));
    return quad;
}

void QN_Firework::BuildVertices(QN_ParticlesObj& object)
{
    const size_t n = particles.size() + trail.size();
    // Cut to one past the limit before narrowing to 32 bits, so that an oversized count stays
    // oversized instead of wrapping to a small one.
    const uint32_t sprites = static_cast<uint32_t>(std::min<size_t>(n, kMaxSpritesPerArray + 1));
    // The resizing comes before the test for no sparks, so an empty step also takes last step's
    // sprites out of both batches.
    if (!object.ResizeBatch(0, sprites) || !object.ResizeBatch(1, sprites) || n == 0)
        return;
    const bool coresLocked = object.LockBatch(0);
    // The second lock is tried only when the first succeeded, and each batch is unlocked only if
    // its own lock did.
    const bool glowsLocked = coresLocked && object.LockBatch(1);
    if (glowsLocked)
    {
        const float intensity = timing.Current()->GetIntensity();
        size_t k = 0;
        for (const QN_Particle& spark : particles)
        {
            const float a = intensity * spark.attributes[QN_Particle::kAlpha];
            object.SetQuad(0, k, CoreQuad(spark, a));
            object.SetQuad(1, k++, GlowQuad(spark, a));
        }
        for (const QN_Particle& spark : trail)
        {
            // A trail spark took the intensity into its alpha at birth, so it is not multiplied in
            // again; burst sparks follow the time line live.
            const float a = spark.attributes[QN_Particle::kAlpha];
            object.SetQuad(0, k, CoreQuad(spark, a));
            object.SetQuad(1, k++, GlowQuad(spark, a));
        }
        object.UnlockBatch(1);
    }
    if (coresLocked)
        object.UnlockBatch(0);
}

void QN_FireworkSimple::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_FireworkSimple", kVersion);
    WriteParam(archive, burstCount);
    WriteParam(archive, sparkSize);
    WriteParam(archive, burstSpeed);
    WriteParam(archive, glowSize);
    QN_ParticleOriginGenerator::Write(archive);
}

bool QN_FireworkSimple::Read(InArchive& archive, int)
{
    // The order mirrors Write, with the base record last under its own header. The chain stops at
    // the first failure and leaves the values read so far in place.
    int baseVersion = 0;
    return ReadParam(archive, burstCount, ParamRead::Raw) &&
           ReadParam(archive, sparkSize, ParamRead::Raw) &&
           ReadParam(archive, burstSpeed, ParamRead::Notifying) &&
           ReadParam(archive, glowSize, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) &&
           QN_ParticleOriginGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_FireworkSimple::Clone() const
{
    return std::make_unique<QN_FireworkSimple>(*this);
}

void QN_FireworkSimple::InitBurstParticle(QN_Particle& particle, float life)
{
    particle.attributes[QN_Particle::kLifeFraction] = 0.0f;
    particle.attributes[QN_Particle::kScale] = 1.0f;
    particle.AddProcess(std::make_unique<PLifeConst>(LifeRate(life)));
    D3DXVECTOR3 velocity;
    RandomDirectionZY(&velocity, burstSpeed.Result(), 0.0f, 360.0f);
    particle.AddProcess(std::make_unique<PKinetic>(velocity, kNoAcceleration));
}

void QN_FireworkSimple::InitParticle(QN_Particle& particle, const QN_Particle&)
{
    particle.attributes[QN_Particle::kAlpha] = timing.Current()->GetIntensity();
    // One rate drives life, fade and growth, so all three finish together: a lifetime of 0.5
    // seconds gives r = 2, alpha falls by 2 per second and the scale gains size.Result() in total.
    const float r = LifeRate(lifetime.Result());
    particle.AddProcess(std::make_unique<PLifeConst>(r));
    particle.AddProcess(std::make_unique<PSteady>(QN_Particle::kAlpha, 0.0f, 1.0f, -r));
    particle.AddProcess(std::make_unique<PSteady>(QN_Particle::kScale, 0.0f, 1.0f, size.Result() * r));
    D3DXVECTOR3 velocity;
    // The random factor spreads the trail sparks' speeds from near rest up to the full speed,
    // unlike burst sparks, which share one speed.
    RandomDirectionZY(&velocity, QuorrixRandUnit() * speed.Result(), 0.0f, 360.0f);
    particle.AddProcess(std::make_unique<PKinetic>(velocity, kNoAcceleration));
}
