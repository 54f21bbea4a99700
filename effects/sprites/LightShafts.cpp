/*
 * Places, drifts and pulses the sprites of two effects, and saves and loads their settings. In
 * both, InitParticle places a sprite, and UpdateParticle moves it by motion[1] and hands it to
 * PulseSprite, which calls back into the same InitParticle once the sprite has faded out.
 * InitParticle therefore also runs in the middle of an update, and whatever must outlast a new
 * placing has to be left alone there or put back afterwards.
 */
#include "effects/sprites/LightShafts.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteParticle.h"

#include <cmath>

namespace
{
const qvi_string kGodRayName = u"QN_GodRayConstructor";
const qvi_string kSparkleName = u"QN_SparkleConstructor";

constexpr float kPi = 3.14159265358979f;
constexpr unsigned int kFullTurn = 360;
constexpr unsigned int kHalfTurn = 180;
// A ray's sideways drift is drawn in [-10, 10] pixels a second, and may change four times a
// second.
constexpr float kRayDriftRange = 20.0f;
constexpr float kRayDriftInterval = 0.25f;
// A sparkle drifts in [-25, 25] pixels a second along each axis.
constexpr float kSparkleDriftRange = 50.0f;
constexpr int32_t kSparkleTimingFlag = 1;

// Registered during static initialisation, which runs top to bottom within a file, so the names
// must stay defined above. Write puts the same name in the record header.
const bool g_godRayRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_GodRayConstructor>>(
    ClassRegistry::Instance(), kGodRayName);
const bool g_sparkleRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_SparkleConstructor>>(
    ClassRegistry::Instance(), kSparkleName);

// A draw in [-range / 2, range / 2].
float RandomAround(float range)
{
    return QuorrixRandUnit() * range - range * 0.5f;
}

// How far a ray leans sideways per pixel of height: the cotangent of the angle measured from the
// half turn (or the full turn past it). The angle is taken modulo a full turn first, so that a
// stored 370 leans as 10 and 360 as 0, instead of the unsigned subtraction wrapping.
float LeanOfRayAngle(unsigned int degrees)
{
    const unsigned int angle = degrees % kFullTurn;
    // Lies between 1 and 180, so the unsigned subtraction cannot wrap. An angle of 80 gives 100
    // degrees and a lean of about -0.18; 90 gives practically 0.
    const unsigned int fromTurn = (angle < kHalfTurn ? kHalfTurn : kFullTurn) - angle;
    const float radians = static_cast<float>(fromTurn) * 2.0f * kPi / static_cast<float>(kFullTurn);
    return 1.0f / std::tan(radians);
}

D3DXVECTOR3 RayDrift()
{
    return D3DXVECTOR3(RandomAround(kRayDriftRange), 0.0f, 0.0f);
}
} // namespace

void PulseSprite(QN_BaseSpriteProp& owner, SpriteParticle& sprite, float step)
{
    sprite.alphaFactor += sprite.spin * step;
    if (sprite.alphaFactor < owner.alphaMinimum)
    {
        // Kept across InitParticle so that the turn back holds whatever a placing writes. With a
        // minimum of 0.2, a rate of -0.5 and a step of 0.1, an alpha of 0.22 drops to 0.17, is set
        // to 0.2 and rises to 0.25 in the next step.
        const float rate = sprite.spin;
        owner.InitParticle(sprite);
        sprite.alphaFactor = owner.alphaMinimum;
        sprite.spin = -rate;
    }
    else if (sprite.alphaFactor > owner.alphaMaximum)
    {
        sprite.alphaFactor = owner.alphaMaximum;
        sprite.spin = -sprite.spin;
    }
    sprite.UpdateColour(owner);
}

void QN_GodRayConstructor::InitParticle(SpriteParticle& sprite)
{
    const ViewEdges edges = PixelEdges();
    // Half the rectangle's height, not offset by its top: the ray spans the picture's height.
    const float x = QuorrixRandUnit() * (edges.right - edges.left) + edges.left;
    sprite.position = D3DXVECTOR3(x, (edges.bottom - edges.top) * 0.5f, 0.0f);
    sprite.motion[0] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    sprite.motion[1] = RayDrift();
    sprite.halfWidth = static_cast<float>(size.value) * 0.5f;
    sprite.halfHeight = static_cast<float>(GetCurrentLayerFrame().pictureHeight) * 0.5f;
    // Not scaled to unit length: y stays 1, so the slant shifts the ray sideways without
    // shortening its height.
    sprite.yAxis = D3DXVECTOR3(LeanOfRayAngle(angle.value), 1.0f, 0.0f);
    sprite.alphaFactor = QuorrixRandUnit();
}

void QN_GodRayConstructor::UpdateParticle(SpriteParticle& sprite)
{
    float& driftTimer = sprite.edgeWords[0];
    if (RunningTime() - driftTimer > kRayDriftInterval)
    {
        // Restarted whether or not the drift changes, so each interval gets one toss. InitParticle
        // leaves the timer alone, and it runs on through a new placing.
        driftTimer = RunningTime();
        if (QuorrixRandOdd())
            sprite.motion[1] = RayDrift();
    }
    sprite.position.x += sprite.motion[1].x * Step();
    sprite.position.y += sprite.motion[1].y * Step();
    PulseSprite(*this, sprite, Step());
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_GodRayConstructor::Clone() const
{
    return std::make_unique<QN_GodRayConstructor>(*this);
}

void QN_GodRayConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kGodRayName, kVersion);
    WriteParam(archive, angle);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_GodRayConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // Same order as Write: the angle, then the base record with a header and version of its own.
    return ReadParam(archive, angle, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_BaseSpriteProp::Read(archive, baseVersion);
}

QN_SparkleConstructor::QN_SparkleConstructor()
{
    viewFlag = true;
    timing.flags |= kSparkleTimingFlag;
}

void QN_SparkleConstructor::InitParticle(SpriteParticle& sprite)
{
    // Two statements fix which draw becomes x; the order of evaluating constructor arguments is
    // unspecified.
    const float x = RandomAround(kSparkleDriftRange);
    const float y = RandomAround(kSparkleDriftRange);
    sprite.motion[1] = D3DXVECTOR3(x, y, 0.0f);
    sprite.motion[0] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    sprite.position = RandomPoint();
    sprite.alphaFactor = QuorrixRandUnit();
}

void QN_SparkleConstructor::UpdateParticle(SpriteParticle& sprite)
{
    sprite.position.x += sprite.motion[1].x * Step();
    sprite.position.y += sprite.motion[1].y * Step();
    PulseSprite(*this, sprite, Step());
    const float alpha = sprite.alphaFactor;
    // Worked out after the pulse, from this frame's alpha. For size 40 and factor 1, q is 20: both
    // half extents are 10 at alpha 0 and 20 at alpha 1, but 15 by 13.75 at 0.5, because the height
    // builds on the width already scaled.
    const float q = static_cast<float>(size.value) * sprite.sizeFactor * 0.5f;
    sprite.halfWidth = q * 0.5f * alpha + q * 0.5f;
    sprite.halfHeight = sprite.halfWidth * 0.5f * alpha + q * 0.5f;
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_SparkleConstructor::Clone() const
{
    return std::make_unique<QN_SparkleConstructor>(*this);
}

void QN_SparkleConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kSparkleName, kVersion);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_SparkleConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_BaseSpriteProp::Read(archive, baseVersion);
}
