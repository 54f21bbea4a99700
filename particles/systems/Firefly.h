// The wanderers with trails: every wandering firefly sheds short-lived trail
// particles about itself, drawn beneath the fireflies from a render block of
// their own.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/core/Particle.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "particles/render/RenderBlock.h"
#include "particles/systems/BrownAnimation.h"

#include <memory>

class InArchive;
class OutArchive;

// The trails: births about every firefly, their look and the live trail
// particles.
class QVI_ParticleTracer
{
public:
    static constexpr int kVersion = 3;

    QVI_ParticleTracer();
    // The circle, the counter, the look and every parameter; the new list shares
    // the source's trail particles.
    QVI_ParticleTracer(const QVI_ParticleTracer& other) = default;
    virtual ~QVI_ParticleTracer() = default;

    // The block (versions 1 to 3): records before 3 set the legacy fades, and
    // version 1 keeps the trail size among its own fields. False when the
    // stream fails.
    bool Read(InArchive& archive);
    void Write(OutArchive& archive) const;

    // With a trail lifetime, births about every firefly (size: the fireflies'
    // particle size); then the trails' step.
    void EmitTrails(float size, float dt, const QVI_ParticleList& fireflies);
    // Motion, the look's set-up for the trail lifetime, the spread's velocity
    // from the source point, the gravity, and an opacity of 0 the fades raise.
    virtual void InitTrailParticle(QVI_Particle& particle, const D3DXVECTOR3& source,
                                   float spreadLength) const;

    // Where trail particles are born: about the firefly, its size set before
    // each use.
    QVI_CircleImitter spawnCircle;
    // Trail particles a second and per firefly: raw x 0.2.
    QVI_EvenImitter emission;
    ParticleRenderBlock renderBlock;
    // Seconds a trail particle lives (raw x 0.01).
    UINTSclaleTo<float> trailLifetime{0};
    // The circle's size = this x the fireflies' particle size x the firefly's
    // size (raw x 0.01).
    UINTSclaleTo<float> circleScale{0};
    // k in [-1, 1] (raw x 0.02 - 1): above 0 trails drift outward, below 0 back
    // towards the point they were born about, at 0 they keep still.
    UINTSclaleTo<float> spread{0};
    // Vertical acceleration (raw x 5); not in the record, so it stays 0.
    UINTSclaleTo<float> gravity{0};
    MediaParamT<int> gravityReverse{0};
    QVI_ParticleList trails;
};

class QVI_Firefly : public QVI_BrownAnimation
{
public:
    static constexpr int kVersion = 2;

    QVI_Firefly() = default;
    QVI_Firefly(const QVI_Firefly& other) = default;

    void Write(OutArchive& archive) const override;
    // The trails' block, then the Brownian record; a version 1 record's trails
    // take the first picture and the look's effect and colour.
    bool Read(InArchive& archive, int version);

    // Both render blocks, two batches (0 the trails, 1 the fireflies), the box and
    // the population.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // The walk, the fireflies' quads, the trails' births and step, their quads.
    void Update(float time) override;
    // The trails first, so that they lie beneath the fireflies.
    void Draw(QN_2D_Light& renderer) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;

    static constexpr int kTrailBatch = 0;
    static constexpr int kFireflyBatch = 1;

    QVI_ParticleTracer tracer;

private:
    // Version 1 kept both pictures in one block: the first is the trails'.
    void SplitLegacyPictures();
};
