#include "effects/sprites/Wanderers.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/timelines/LegacyTiming.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteParticle.h"

#include <cmath>

namespace
{
const qvi_string kFishName = u"QN_FishConstructor";
const qvi_string kBirdName = u"QN_BirdConstructor";
const qvi_string kGhostName = u"QN_GhostConstructor";

// A sprite may change pace once a second of the object's local time.
constexpr float kPaceInterval = 1.0f;
// A bird slower than this share of a limit is sped up again.
constexpr float kBirdSlowShare = 0.7f;
// Ghost records before version 2 ran on a random time line with no hidden or shown time and
// fades of 1.5 s (in milliseconds here).
constexpr int kOwnTimeLineVersion = 2;
constexpr uint32_t kLegacyGhostFade = 1500;
// The ghost fades with its time line: bit 0 of the timing flags and timing mode 1.
constexpr int32_t kFadingTimingFlag = 1;
constexpr int kFadingTimingMode = 1;
constexpr unsigned int kGhostTransparency = 50;
constexpr float kGhostSpeedLimit = 50.0f;
constexpr float kGhostAlphaRate = 0.66f;

const bool g_fishRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FishConstructor>>(
    ClassRegistry::Instance(), kFishName);
const bool g_birdRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_BirdConstructor>>(
    ClassRegistry::Instance(), kBirdName);
const bool g_ghostRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_GhostConstructor>>(
    ClassRegistry::Instance(), kGhostName);

// A draw in [-limit, +limit].
float RandomWithin(float limit)
{
    return QuorrixRandUnit() * 2.0f * limit - limit;
}

// A fish turns at a side only once it is wholly beyond it, facing its new way. Answers whether
// it turned.
bool TurnAtTheSides(SpriteParticle& sprite, const ViewEdges& edges)
{
    D3DXVECTOR3& drift = sprite.motion[1];
    const float reach = std::fabs(sprite.halfWidth);
    if (edges.left > sprite.position.x + reach)
    {
        drift.x = std::fabs(drift.x);
        sprite.halfWidth = reach;
        return true;
    }
    if (sprite.position.x - reach > edges.right)
    {
        drift.x = -std::fabs(drift.x);
        sprite.halfWidth = -reach;
        return true;
    }
    return false;
}

// At the top or bottom a fish turns as soon as it reaches over the edge.
bool TurnAtTopOrBottom(SpriteParticle& sprite, const ViewEdges& edges)
{
    D3DXVECTOR3& drift = sprite.motion[1];
    if (edges.top > sprite.position.y - sprite.halfHeight)
    {
        drift.y = std::fabs(drift.y);
        return true;
    }
    if (sprite.position.y + sprite.halfHeight > edges.bottom)
    {
        drift.y = -std::fabs(drift.y);
        return true;
    }
    return false;
}
} // namespace

void SpriteSpeedLimits::Write(OutArchive& archive) const
{
    archive->WriteFloat(horizontal);
    archive->WriteFloat(vertical);
}

bool SpriteSpeedLimits::Read(InArchive& archive, QN_BaseSpriteProp& sprites)
{
    int baseVersion = 0;
    return archive->ReadFloat(horizontal) && archive->ReadFloat(vertical) &&
           archive.ReadRecordHeader(baseVersion) &&
           sprites.QN_BaseSpriteProp::Read(archive, baseVersion);
}

D3DXVECTOR3 SpriteSpeedLimits::RandomDrift() const
{
    const float x = RandomWithin(horizontal);
    const float y = RandomWithin(vertical);
    return D3DXVECTOR3(x, y, 0.0f);
}

bool QN_FishConstructor::IsExportSegmentFull(int) const
{
    return eventFlag;
}

void QN_FishConstructor::InitParticle(SpriteParticle& sprite)
{
    sprite.motion[0] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    sprite.motion[1] = limits.RandomDrift();
    sprite.position = RandomPoint();
    sprite.UpdateHalfExtents(*this);
    sprite.UpdateColour(*this);
    if (sprite.motion[1].x < 0.0f)
        sprite.halfWidth = -sprite.halfWidth;
}

void QN_FishConstructor::UpdateParticle(SpriteParticle& sprite)
{
    D3DXVECTOR3& drift = sprite.motion[1];
    sprite.position.x += drift.x * Step();
    sprite.position.y += drift.y * Step();
    const ViewEdges edges = PixelEdges();
    const bool turnedSideways = TurnAtTheSides(sprite, edges);
    if (TurnAtTopOrBottom(sprite, edges) || turnedSideways)
        eventFlag = true;
    float& paceTimer = sprite.edgeWords[0];
    if (LastTime() - paceTimer <= kPaceInterval)
        return;
    paceTimer = LastTime();
    if (!QuorrixRandOdd())
        return;
    // A new pace in the same direction, so the sprite keeps facing its way.
    drift.x = std::copysign(RandomWithin(limits.horizontal), drift.x);
    drift.y = RandomWithin(limits.vertical);
    drift.z = 0.0f;
    eventFlag = true;
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_FishConstructor::Clone() const
{
    return std::make_unique<QN_FishConstructor>(*this);
}

void QN_FishConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kFishName, kVersion);
    limits.Write(archive);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_FishConstructor::Read(InArchive& archive, int)
{
    return limits.Read(archive, *this);
}

void QN_BirdConstructor::UpdateParticle(SpriteParticle& sprite)
{
    QN_FishConstructor::UpdateParticle(sprite);
    D3DXVECTOR3& drift = sprite.motion[1];
    const float slowX = kBirdSlowShare * limits.horizontal;
    const float slowY = kBirdSlowShare * limits.vertical;
    if (std::fabs(drift.y) < slowY)
        drift.y = drift.y * (1.0f - kBirdSlowShare) / kBirdSlowShare + slowY;
    if (std::fabs(drift.x) < slowX)
        drift.x = std::copysign(QuorrixRandUnit() * (limits.horizontal - slowX) + slowX, drift.x);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_BirdConstructor::Clone() const
{
    return std::make_unique<QN_BirdConstructor>(*this);
}

void QN_BirdConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kBirdName, kVersion);
    QN_FishConstructor::Write(archive);
}

bool QN_BirdConstructor::Read(InArchive& archive, int)
{
    int fishVersion = 0;
    return archive.ReadRecordHeader(fishVersion) && QN_FishConstructor::Read(archive, fishVersion);
}

QN_GhostConstructor::QN_GhostConstructor()
{
    limits = {kGhostSpeedLimit, kGhostSpeedLimit};
    alphaRate = kGhostAlphaRate;
    transparency.SetValue(kGhostTransparency);
    timing.flags |= kFadingTimingFlag;
    timing.timeMode.value = kFadingTimingMode;
}

void QN_GhostConstructor::InitParticle(SpriteParticle& sprite)
{
    QN_FishConstructor::InitParticle(sprite);
    sprite.alphaFactor = QuorrixRandUnit();
}

void QN_GhostConstructor::UpdateParticle(SpriteParticle& sprite)
{
    QN_FishConstructor::UpdateParticle(sprite);
    const QVI_Timing& line = *timing.Current();
    if (line.GetPhase() == kPhaseHidden)
        reappear = true;
    else if (reappear)
    {
        InitParticle(sprite);
        eventFlag = true;
        reappear = false;
    }
    // The sprite array scales the alpha by the intensity once more: a ghost's opacity follows
    // the square of the intensity.
    sprite.alphaFactor = line.GetIntensity();
    sprite.UpdateColour(*this);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_GhostConstructor::Clone() const
{
    return std::make_unique<QN_GhostConstructor>(*this);
}

void QN_GhostConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kGhostName, kVersion);
    QN_FishConstructor::Write(archive);
}

bool QN_GhostConstructor::Read(InArchive& archive, int version)
{
    int fishVersion = 0;
    if (!archive.ReadRecordHeader(fishVersion) || !QN_FishConstructor::Read(archive, fishVersion))
        return false;
    if (version < kOwnTimeLineVersion)
    {
        LegacyRandomTimes times;
        times.fadeIn = kLegacyGhostFade;
        times.fadeOut = kLegacyGhostFade;
        ApplyLegacyRandomTimes(times, LegacyLineType::Random, timing);
    }
    return true;
}
