// Fireworks: bursts of glowing sparks thrown out of the generator's position each time the time
// line comes out of hiding, each spark drawn as a core and a larger glow sprite and trailing
// smaller sparks that scatter, fade and grow. On a continuous time line sparks leave one at a
// time at an even pace instead, each living half a second.
#pragma once

#include "particles/generators/OriginGenerator.h"
#include "particles/generators/SpriteQuads.h"

class QN_Firework : public QN_ParticleOriginGenerator
{
public:
    // Seconds a spark of a continuous time line lives.
    static constexpr float kContinuousLife = 0.5f;

    QN_Firework();

    // The origin generator's clock, then Step and BuildVertices.
    void Update(float time, QN_ParticlesObj& object) override;
    // The cores and glows through the two mask targets over the picture below.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // The mask target, the static generator's attach, no sparks of the record, two batches.
    void Attach(QN_ParticlesObj& object) override;
    // The composite re-draws the picture below from the layer's source in every blend mode,
    // so it asks for it whenever it can draw.
    bool NeedsBackground() const override;

    // A burst spark living the given seconds of effect time.
    virtual void InitBurstParticle(QN_Particle& particle, float life) = 0;

    // Runs both lists' processes, leaves trails, and fires a burst (or the next spark of a
    // continuous line) when one is due.
    void Step(float dt);
    // Core sprites into batch 0, glow sprites into batch 1: burst sparks, then trail sparks.
    void BuildVertices(QN_ParticlesObj& object);

    // The core and glow sprite of a spark at brightness a.
    SpriteQuad CoreQuad(const QN_Particle& spark, float a) const;
    SpriteQuad GlowQuad(const QN_Particle& spark, float a) const;

    MediaParamT<unsigned int> burstCount{0};
    MediaParamT<unsigned int> sparkSize{0};
    // View units per second: raw x 4.
    UINTSclaleTo<float> burstSpeed;
    // The glow sprite's side over the core's: 1 + raw x 0.04.
    UINTSclaleTo<float> glowSize;

    // Set while hidden: the next showing fires a burst.
    bool armed = true;
    // Running time after which a continuous line makes its next spark.
    float nextEmission = 0.0f;

private:
    void FireBurst();
    void EmitContinuousSpark(float runningTime);
};

class QN_FireworkSimple : public QN_Firework
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    // The burst count and spark size stored as they are, the speed and glow size notified; the
    // version is not used.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // Life fraction 0, size factor 1, an end after the life and a flight at the burst speed in
    // a random direction in space.
    void InitBurstParticle(QN_Particle& particle, float life) override;
    // A trail spark: the time line's intensity as alpha, fading to nothing and growing by the
    // growth over its lifetime while it flies off at up to the particle speed.
    void InitParticle(QN_Particle& particle, const QN_Particle& parent) override;
};

// 1 / seconds; infinite for a life of 0 or less, which ends a particle at its first step.
float LifeRate(float seconds);
