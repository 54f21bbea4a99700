// Emission counters: how many particles a system's emitter makes in a step, and
// the pairs of a geometry and a counter that most systems hold as their
// emitter.
#pragma once

#include "document/params/ScaledParams.h"
#include "particles/emitters/Emitters.h"

#include <cstdint>

// The whole particles a count in floating point stands for, towards zero and within 32 bits
// (a rate from a document can ask for more particles than any integer holds); none for a
// count of 0 or less or a NaN.
int32_t WholeParticles(double count);

class QVI_ImetterCaunter
{
public:
    virtual ~QVI_ImetterCaunter() = default;
    // The number of particles due after a step of dt seconds.
    virtual int32_t Count(float dt) = 0;
};

// A steady rate: the fraction of a particle not yet born is carried from step
// to step.
class QVI_EvenImitter : public QVI_ImetterCaunter
{
public:
    static constexpr unsigned int kDefaultRate = 100; // 20 particles a second
    static constexpr float kRateScale = 0.2f;

    QVI_EvenImitter();
    // Carries the source's fraction on; the rate is a fresh parameter, recomputed
    // and notified.
    QVI_EvenImitter(const QVI_EvenImitter& other) = default;

    // Nothing, and the fraction kept, while the rate is not above 0. At most the largest
    // int32: what a step asks for beyond it is dropped.
    int32_t Count(float dt) override;

    // Seconds not yet turned into particles.
    float accumulator = 0.0f;
    // Particles per second: raw value x 0.2.
    UINTSclaleTo<float> rate{kDefaultRate};
};

class QVI_RectEvenImitter : public QVI_RectImitter, public QVI_EvenImitter
{
public:
    // The particles born in a step of dt seconds, at random points of the
    // rectangle, in the storage of the list they are to join.
    QVI_ParticleList Emit(float dt, QVI_ParticleList& joining)
    {
        return Spawn(Count(dt), joining);
    }
};

class QVI_CircleEvenImitter : public QVI_CircleImitter, public QVI_EvenImitter
{
public:
    // The particles born in a step of dt seconds, at random points of the circle,
    // in the storage of the list they are to join.
    QVI_ParticleList Emit(float dt, QVI_ParticleList& joining)
    {
        return Spawn(Count(dt), joining);
    }
};
