#include "effects/sprites/FogAndFlashes.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/TimeLineHolder.h"
#include "particles/sprites/SpriteParticle.h"

#include <cmath>
#include <cstring>

namespace
{
const qvi_string kFogName = u"QN_FogConstructor";
const qvi_string kLightingName = u"QN_LightingConstructor";

// The fog fades with its time line: bit 0 of the timing flags and timing mode 1. The flashes
// clear that bit: their time line only decides when they may flash.
constexpr int32_t kFadingTimingFlag = 1;
constexpr int kFadingTimingMode = 1;
constexpr unsigned int kFogTransparency = 50;
constexpr float kFogAlphaMinimum = 0.2f;
// A fog sprite turns by up to 0.004 radians either way each frame.
constexpr float kFogSpinRange = 0.008f;
// A flash is slanted by up to a sixteenth of a turn in all (22.5 degrees either way).
constexpr float kFlashSlantRange = 0.7853982f;
// A flash fades from full alpha in 1/6 s and may flicker back every 0.15 s.
constexpr float kFlashFadeRate = 6.0f;
constexpr float kFlickerInterval = 0.15f;
constexpr float kPauseUnit = 0.01f;
constexpr int kPausesVersion = 2;
constexpr int kAdditiveBlend = 1;

const bool g_fogRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FogConstructor>>(
    ClassRegistry::Instance(), kFogName);
const bool g_lightingRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_LightingConstructor>>(
    ClassRegistry::Instance(), kLightingName);

D3DXVECTOR3 Turned(const D3DXVECTOR3& axis, const D3DXMATRIX& rotation)
{
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &axis, &rotation);
    return turned;
}

// The fog keeps each sprite's turn per frame as a 4 x 4 matrix in the sprite.
void StoreSpin(SpriteParticle& sprite, const D3DXMATRIX& spin)
{
    static_assert(sizeof(sprite.effectData) == sizeof(D3DXMATRIX), "a matrix fits the sprite");
    std::memcpy(sprite.effectData, &spin, sizeof(spin));
}

D3DXMATRIX StoredSpin(const SpriteParticle& sprite)
{
    D3DXMATRIX spin;
    std::memcpy(&spin, sprite.effectData, sizeof(spin));
    return spin;
}

// The alpha factor moves by the sprite's rate and turns back at either bound, held there.
void SwingWithinBounds(const QN_BaseSpriteProp& owner, SpriteParticle& sprite, float step)
{
    sprite.alphaFactor += sprite.spin * step;
    if (sprite.alphaFactor < owner.alphaMinimum)
        sprite.alphaFactor = owner.alphaMinimum;
    else if (sprite.alphaFactor > owner.alphaMaximum)
        sprite.alphaFactor = owner.alphaMaximum;
    else
        return;
    sprite.spin = -sprite.spin;
}

// Turns back towards the rectangle once the sprite's centre is beyond an edge.
void BounceOnTheCentre(SpriteParticle& sprite, const ViewEdges& edges)
{
    D3DXVECTOR3& drift = sprite.motion[1];
    if (sprite.position.y > edges.bottom)
        drift.y = -std::fabs(drift.y);
    if (sprite.position.y < edges.top)
        drift.y = std::fabs(drift.y);
    if (sprite.position.x < edges.left)
        drift.x = std::fabs(drift.x);
    if (sprite.position.x > edges.right)
        drift.x = -std::fabs(drift.x);
}

// The pause after a flash, in seconds. The range is counted in 64 bits: a maximum of 4294967295
// over a minimum of 0 would wrap to a modulo by 0 in 32.
float NextPause(unsigned int minimum, unsigned int maximum)
{
    uint64_t pause = minimum;
    if (maximum > minimum)
    {
        const uint64_t range = static_cast<uint64_t>(maximum) - minimum + 1;
        pause += static_cast<uint64_t>(QuorrixRand()) % range;
    }
    return static_cast<float>(pause) * kPauseUnit;
}
} // namespace

QN_FogConstructor::QN_FogConstructor()
{
    alphaMinimum = kFogAlphaMinimum;
    alphaMaximum = 1.0f;
    transparency.SetValue(kFogTransparency);
    timing.flags |= kFadingTimingFlag;
    timing.timeMode.value = kFadingTimingMode;
}

void QN_FogConstructor::InitParticle(SpriteParticle& sprite)
{
    sprite.position = RandomPoint();
    sprite.motion[1] = limits.RandomDrift();
    sprite.alphaFactor = QuorrixRandUnit();
    D3DXMATRIX spin;
    D3DXMatrixRotationZ(&spin, QuorrixRandUnit() * kFogSpinRange - kFogSpinRange * 0.5f);
    StoreSpin(sprite, spin);
}

void QN_FogConstructor::UpdateParticle(SpriteParticle& sprite)
{
    sprite.position.x += sprite.motion[1].x * Step();
    sprite.position.y += sprite.motion[1].y * Step();
    SwingWithinBounds(*this, sprite, Step());
    BounceOnTheCentre(sprite, PixelEdges());
    // Once a frame, not once a second: the turn's speed follows the frame rate.
    const D3DXMATRIX spin = StoredSpin(sprite);
    sprite.xAxis = Turned(sprite.xAxis, spin);
    sprite.yAxis = Turned(sprite.yAxis, spin);
    sprite.UpdateColour(*this);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_FogConstructor::Clone() const
{
    return std::make_unique<QN_FogConstructor>(*this);
}

void QN_FogConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kFogName, kVersion);
    limits.Write(archive);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_FogConstructor::Read(InArchive& archive, int)
{
    return limits.Read(archive, *this);
}

QN_LightingConstructor::QN_LightingConstructor()
{
    blendMode.value = kAdditiveBlend;
    viewFlag = true;
}

void QN_LightingConstructor::InitParticle(SpriteParticle& sprite)
{
    sprite.UpdateHalfExtents(*this);
    sprite.position = RandomPointInset(sprite);
    D3DXMATRIX slant;
    D3DXMatrixRotationZ(&slant, QuorrixRandUnit() * kFlashSlantRange - kFlashSlantRange * 0.5f);
    const float mirror = QuorrixRandOdd() ? -1.0f : 1.0f;
    sprite.xAxis = Turned(D3DXVECTOR3(mirror, 0.0f, 0.0f), slant);
    sprite.yAxis = Turned(D3DXVECTOR3(0.0f, 1.0f, 0.0f), slant);
    sprite.alphaFactor = 0.0f;
}

void QN_LightingConstructor::UpdateParticle(SpriteParticle& sprite)
{
    float& flashStart = sprite.edgeWords[0];
    float& pause = sprite.edgeWords[1];
    if (sprite.alphaFactor == 0.0f)
    {
        if (LastTime() - flashStart > pause)
        {
            InitParticle(sprite);
            sprite.alphaFactor = 1.0f;
            flashStart = RunningTime();
        }
    }
    else
    {
        sprite.alphaFactor -= Step() * kFlashFadeRate;
        if (RunningTime() - flashStart > kFlickerInterval)
        {
            flashStart = RunningTime();
            if (QuorrixRandOdd())
                sprite.alphaFactor = 1.0f;
        }
    }
    if (sprite.alphaFactor < 0.0f)
    {
        sprite.alphaFactor = 0.0f;
        flashStart = LastTime();
        pause = NextPause(minimumPause.value, maximumPause.value);
    }
    sprite.UpdateColour(*this);
}

uint32_t QN_LightingConstructor::ApplyTimeLineAlpha(uint32_t argb) const
{
    return argb;
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_LightingConstructor::Clone() const
{
    return std::make_unique<QN_LightingConstructor>(*this);
}

void QN_LightingConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kLightingName, kVersion);
    WriteParam(archive, minimumPause);
    WriteParam(archive, maximumPause);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_LightingConstructor::Read(InArchive& archive, int version)
{
    if (version >= kPausesVersion && (!ReadParam(archive, minimumPause, ParamRead::Raw) ||
                                      !ReadParam(archive, maximumPause, ParamRead::Raw)))
        return false;
    int baseVersion = 0;
    if (!archive.ReadRecordHeader(baseVersion) || !QN_BaseSpriteProp::Read(archive, baseVersion))
        return false;
    timing.flags &= ~kFadingTimingFlag;
    timing.SetValue(QVI_SmartTiming::kRandom);
    return true;
}
