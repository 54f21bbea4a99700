// Smoke: puffs released from the generator's position into a sector at a fixed speed, bent by a
// sideways wind, growing, turning slowly, fading in quickly and out over the rest of their life;
// one rotated textured sprite each. The runtime object starts with five seconds of smoke made.
#pragma once

#include "particles/generators/OriginGenerator.h"
#include "particles/generators/SpriteQuads.h"

class QN_Smoke : public QN_ParticleOriginGenerator
{
public:
    static constexpr int kVersion = 1;

    QN_Smoke();

    void Write(OutArchive& archive) const override;
    // The wind notified, then the origin generator's record by its own version.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The origin generator's clock, the puffs stepped and born, then the sprites.
    void Update(float time, QN_ParticlesObj& object) override;
    // The puffs with the effect's first technique and the first picture on stage 0; nothing
    // without both.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // Pictures and effect, one batch, then five seconds of smoke in twentieths of a second.
    void Attach(QN_ParticlesObj& object) override;
    // A puff with the wind, its five motion callbacks and axes turned at random.
    std::unique_ptr<OriginParticle> CreateParticle() override;

    // Steps and births; the accumulator then keeps at most one puff life, so a long hidden
    // spell brings back no more than a life's worth of puffs at once.
    void EmitPuffs(float dt);
    void BuildVertices(QN_ParticlesObj& object);
    SpriteQuad PuffQuad(const OriginParticle& puff) const;

    // Horizontal acceleration in view units per second squared: raw x 2 - 100.
    UINTSclaleTo<float> wind;
};
