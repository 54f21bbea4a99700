/*
 * Drives a single square sprite and computes the numbers its effect paints it with. Two clocks are
 * at work: the view clock times the cross-fade between two noise offsets, and the explosion clock
 * measures the drift added to both. UpdateParticle steps the explosion clock and sizes the sprite;
 * SetupEffect then has PrepareEffectValues move the offsets on and gather the frame's values
 * before they are set on the effect. The draw count, the offsets and the last whole second carry
 * the noise from one frame to the next.
 */
#include "effects/fxsprites/Explosion.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/LegacyTiming.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteParticle.h"
#include "particles/sprites/SpriteResources.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
const qvi_string kExplosionName = u"QN_ExplosionConstructor";

// The first noise parameter runs downwards from 1: raw 21 is 0.79.
constexpr float kFirstNoiseScale = -0.01f;
constexpr float kFirstNoiseOffset = 1.0f;
constexpr float kNoiseScale = 0.01f;
constexpr float kExplosionSpeedUnit = 0.005f;
constexpr unsigned int kDefaultSize = 250;
// The view clock at twice real time.
constexpr unsigned int kDefaultViewSpeed = 100;
// Version 1 carries its timing as five millisecond values.
constexpr int kLegacyTimingVersion = 1;
constexpr int kLegacyTimes = 5;
// While fading in, the alpha reaches full at a fifth of the fade and the sprite grows from a
// quarter of its size.
constexpr float kFadeInAlphaRate = 5.0f;
constexpr float kFadeInGrowth = 0.75f;
constexpr float kFadeInStartSize = 0.25f;

const bool g_explosionRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_ExplosionConstructor>>(ClassRegistry::Instance(),
                                                                       kExplosionName);

// The two draws are separate statements because C++ leaves the order of evaluating call arguments
// open; drawn inside the call, x and y could change places for the same seed.
D3DXVECTOR2 RandomPair()
{
    const float x = QuorrixRandUnit();
    const float y = QuorrixRandUnit();
    return D3DXVECTOR2(x, y);
}

void CopyColour(COLORREF colour, float (&out)[3])
{
    const std::array<float, 3> fractions = ColourFractions(colour);
    std::copy(fractions.begin(), fractions.end(), out);
}
} // namespace

QN_ExplosionConstructor::QN_ExplosionConstructor()
{
    noiseParam1.SetMapping(kFirstNoiseScale, kFirstNoiseOffset);
    noiseParam2.SetMapping(kNoiseScale, 0.0f);
    noiseParam3.SetMapping(kNoiseScale, 0.0f);
    explosionSpeed.SetMapping(kExplosionSpeedUnit, 0.0f);
    size.value = kDefaultSize;
    speed.value = kDefaultViewSpeed;
}

void QN_ExplosionConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kExplosionName, kVersion);
    WriteParam(archive, noiseParam1);
    WriteParam(archive, noiseParam2);
    WriteParam(archive, noiseParam3);
    WriteParam(archive, driftDirection);
    WriteParam(archive, explosionSpeed);
    WriteParam(archive, seed);
    WriteParam(archive, freeRandom);
    WriteParam(archive, secondColour);
    QN_StatBaseFXCtrl::Write(archive);
}

bool QN_ExplosionConstructor::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, noiseParam1, ParamRead::Notifying) ||
        !ReadParam(archive, noiseParam2, ParamRead::Notifying) ||
        !ReadParam(archive, noiseParam3, ParamRead::Notifying) ||
        !ReadParam(archive, driftDirection, ParamRead::Raw) ||
        !ReadParam(archive, explosionSpeed, ParamRead::Raw))
        return false;
    uint32_t legacy[kLegacyTimes] = {};
    // Version 1 stores its five times at this point of the record, so they must be read here to
    // keep the later fields aligned. They are applied only after the base record has been read, so
    // a failed read converts nothing.
    if (version == kLegacyTimingVersion)
    {
        for (uint32_t& time : legacy)
        {
            if (!archive->ReadUInt(time))
                return false;
        }
    }
    int baseVersion = 0;
    if (!ReadParam(archive, seed, ParamRead::Raw) ||
        !ReadParam(archive, freeRandom, ParamRead::Raw) ||
        !ReadParam(archive, secondColour, ParamRead::Raw) ||
        !archive.ReadRecordHeader(baseVersion) || !QN_StatBaseFXCtrl::Read(archive, baseVersion))
        return false;
    if (version == kLegacyTimingVersion)
    {
        // t1 fade-in, t2 shown, t3 fade-out, t4 and t5 together the hidden time.
        const uint32_t hidden = legacy[3] + legacy[4];
        // Hidden and shown times are each given twice with the same value. Stored times of 500,
        // 2000, 800, 300 and 700 become hidden 1000, shown 2000, fade-in 500 and fade-out 800.
        const LegacyRandomTimes times{hidden, hidden, legacy[1], legacy[1], legacy[0], legacy[2]};
        ApplyLegacyRandomTimes(times, LegacyLineType::Kept, timing);
    }
    return true;
}

void QN_ExplosionConstructor::OnRestart()
{
    currentOffset = D3DXVECTOR2(0.0f, 0.0f);
    nextOffset = D3DXVECTOR2(0.0f, 0.0f);
    // With the count back at 1, the next seeded draw gives the first pair again. The last whole
    // second is kept because the view clock is not reset, so both offsets stay at zero until that
    // clock reaches a new second.
    drawCount = 1;
    explosionSpeed.ResetClock();
}

void QN_ExplosionConstructor::UpdateParticle(SpriteParticle& sprite)
{
    explosionSpeed.Advance(RunningTime());
    const int phase = TimeLinePhase();
    // Repeated on each hidden update, and after the clock has been advanced, so that the explosion
    // is held at its start until it shows again.
    if (phase == kPhaseHidden)
        OnRestart();
    sprite.position = position.value;
    float growth = 1.0f;
    if (phase == kPhaseFadingIn)
    {
        const float intensity = TimeLineIntensity();
        // At intensity 0.1 the alpha is 0.5 and the growth 0.325; from 0.2 on the alpha is full
        // while the growth goes on to 1. The alpha is set only in this phase; the fade-out reaches
        // the effect through phase3rd instead.
        sprite.alphaFactor = std::min(kFadeInAlphaRate * intensity, 1.0f);
        sprite.UpdateColour(*this);
        growth = intensity * kFadeInGrowth + kFadeInStartSize;
    }
    const float half = phase == kPhaseHidden ? 0.0f : static_cast<float>(size.value / 2) * growth;
    sprite.halfWidth = half;
    sprite.halfHeight = half;
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_ExplosionConstructor::Clone() const
{
    return std::make_unique<QN_ExplosionConstructor>(*this);
}

void QN_ExplosionConstructor::AcquireResources()
{
    QN_StatBaseFXCtrl::AcquireResources();
    gradientTexture = CurrentFrameTexture(mainImage);
    noiseTexture = CurrentFrameTexture(secondImage);
    // A target must be ready before the first frame, since the cross-fade starts towards it at
    // once.
    DrawNextOffset();
}

void QN_ExplosionConstructor::DrawNextOffset()
{
    if (freeRandom.value != 0)
    {
        nextOffset = RandomPair();
        return;
    }
    // Re-seeding and replaying makes the result independent of what else has drawn from the shared
    // sequence. With a draw count of 3, two pairs are passed over and the third is kept, so the
    // loop grows by one pair with each call.
    QuorrixSeedRandom(seed.value);
    for (int32_t k = 0; k < drawCount; ++k)
        nextOffset = RandomPair();
    ++drawCount;
}

ExplosionEffectValues QN_ExplosionConstructor::PrepareEffectValues()
{
    float whole = 0.0f;
    const float fraction = std::modf(RunningTime(), &whole);
    // The fraction has just fallen back towards 0, so the offset the cross-fade was heading for
    // becomes the one it leaves from. One move is made however many seconds went by: from 3.9 to
    // 6.1 a single new pair is drawn.
    if (lastWholeSecond < whole)
    {
        currentOffset = nextOffset;
        DrawNextOffset();
        lastWholeSecond = whole;
    }
    const float drift = explosionSpeed.Total();
    // Both offsets get this same shift, so the drift leaves the distance between them unchanged. A
    // drift of 0.5 along the axis (1, 0) gives (-0.5, 0).
    const D3DXVECTOR2 shift(-driftDirection.XAxis().x * drift, -driftDirection.XAxis().y * drift);
    const int phase = TimeLinePhase();
    const float intensity = TimeLineIntensity();
    const float fadeOut = phase == kPhaseFadingOut ? 1.0f - intensity : 0.0f;

    ExplosionEffectValues values;
    CopyColour(colour.value, values.colour1);
    CopyColour(secondColour.value, values.colour2);
    values.noiseShift[0] = currentOffset.x + shift.x;
    values.noiseShift[1] = currentOffset.y + shift.y;
    values.noiseShift[2] = nextOffset.x + shift.x;
    values.noiseShift[3] = nextOffset.y + shift.y;
    values.noiseParams[0] = noiseParam1.Result();
    values.noiseParams[1] = noiseParam2.Result();
    values.noiseParams[2] = noiseParam3.Result();
    values.time[0] = fraction;
    values.time[1] = 1.0f - fraction;
    values.phase3rd[0] = fadeOut;
    values.phase3rd[1] = 1.0f - fadeOut;
    // At intensity 0.25 this is 1.5, and it reaches 0 as the fade-in completes.
    values.phase1st = phase == kPhaseFadingIn ? (1.0f - intensity) * 2.0f : 0.0f;
    return values;
}

bool QN_ExplosionConstructor::SetupEffect(QN_2D_Light&, ParticleGeomArray&)
{
    // Prepared before the effect is checked, so the noise offsets and the draw count move on even
    // when nothing is drawn.
    const ExplosionEffectValues values = PrepareEffectValues();
    // A document that links no effect (the default) shows no explosion.
    if (!compiledEffect)
        return false;
    ApplyEffectValues(values);
    return true;
}
