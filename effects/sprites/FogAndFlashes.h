// Sprite effects of fog, large slowly turning sprites that pulse softly and drift about inside
// the view rectangle, and of lighting flashes, short bright flickers at random places followed
// by random dark pauses, always on a random time line and drawn additively.
#pragma once

#include "document/params/TypedParameter.h"
#include "effects/sprites/Wanderers.h"
#include "particles/controls/SpriteProperties.h"

class QN_FogConstructor : public QN_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // Alpha between 0.2 and 1, half transparent, fading with the time line (timing mode 1).
    QN_FogConstructor();

    // A random point, drift, alpha factor and turn per frame.
    void InitParticle(SpriteParticle& sprite) override;
    // Drifts, pulses within the alpha bounds, turns back when its centre crosses an edge, and
    // turns by its angle once a frame.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    SpriteSpeedLimits limits{40.0f, 40.0f};
};

class QN_LightingConstructor : public QN_ParticleSystemCtrl
{
public:
    // Version 1 has no pauses and keeps the defaults.
    static constexpr int kVersion = 2;

    // Additive, with the view flag set.
    QN_LightingConstructor();

    // A dark sprite inside the rectangle, slanted within 22.5 degrees either way, mirrored at
    // even odds.
    void InitParticle(SpriteParticle& sprite) override;
    // A dark sprite flashes once its pause is over; a flash fades in 1/6 s, flickering back at
    // even odds every 0.15 s, and then draws its next pause.
    void UpdateParticle(SpriteParticle& sprite) override;
    // A flash ignores the time line's intensity.
    uint32_t ApplyTimeLineAlpha(uint32_t argb) const override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    // Whatever the record holds, the flashes then run on a random time line.
    bool Read(InArchive& archive, int version);

    // The dark pause between flashes in hundredths of a second: the minimum when the maximum is
    // not above it, else drawn between the two.
    MediaParamT<unsigned int> minimumPause{100};
    MediaParamT<unsigned int> maximumPause{500};
};
