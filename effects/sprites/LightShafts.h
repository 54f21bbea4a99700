// Sprite effects whose sprites pulse in and out of view and are placed anew each time they fade
// out completely: god rays, slanted shafts of light across the picture's height that drift
// sideways, and sparkles, glints that drift slowly and grow as they brighten.
#pragma once

#include "document/params/TypedParameter.h"
#include "particles/controls/SpriteProperties.h"

// The pulse both share: the alpha factor moves by the sprite's alpha rate and turns back at the
// owner's alpha maximum; below its minimum the sprite is placed anew (through the owner's own
// InitParticle) at the minimum, turning back too. The colour follows.
void PulseSprite(QN_BaseSpriteProp& owner, SpriteParticle& sprite, float step);

class QN_GodRayConstructor : public QN_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // A ray across the picture's height at a random x of the rectangle, slanted by the angle,
    // drifting sideways at a random pace, at a random alpha factor.
    void InitParticle(SpriteParticle& sprite) override;
    // Four times a second the drift may change at even odds; the ray drifts and pulses.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The slant of the rays in degrees: 90 stands upright; taken modulo 360.
    MediaParamT<unsigned int> angle{80};
};

class QN_SparkleConstructor : public QN_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // The view flag set, and bit 0 of the timing flags.
    QN_SparkleConstructor();

    // A slow random drift from a random point of the rectangle, at a random alpha factor.
    void InitParticle(SpriteParticle& sprite) override;
    // Drifts and pulses; half as large when dark as at full alpha, whatever the picture's aspect.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
};
