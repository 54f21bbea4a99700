// The per-second rates of the generators: how many particles a rate asks for since it last
// emitted, at the time of the generator's clock.
#pragma once

#include "document/params/ScaledParams.h"
#include "show/quads/BatchLayout.h"

#include <cstddef>

// Births one update makes at most: what one sprite batch can draw. A clock that stood still
// for a long time, or a rate from a document of millions per second, asks for more than any
// batch holds.
constexpr int kMaxBirthsPerUpdate = 16384;
// Particles one generator list keeps alive at most: what one sprite batch draws. Births beyond
// it wait for room, so that a rate and a lifetime from a document cannot grow a list by a batch
// every update without end.
constexpr size_t kMaxLiveGeneratorParticles = kMaxSpritesPerArray;

// The rate in particles per second is the scaled value; the last emission time is the
// counter's own.
class PerSecondCounter : public UINTSclaleTo<float>
{
public:
    explicit PerSecondCounter(unsigned int raw = 0) : UINTSclaleTo<float>(raw) {}

    // rate x (t - last time), truncated toward zero; when that is not 0 the last time becomes
    // t (also when it is negative: a clock that went backwards starts again from t). Answers
    // the particles to emit: none for 0 or less, at most kMaxBirthsPerUpdate. The fraction of
    // a particle left at an emission is dropped. Virtual, so that a generator holding any
    // counter by this class gets the count of the counter it holds.
    virtual int Take(float t);

    float lastTime = 0.0f;

protected:
    // The truncated product, as a float (it may lie beyond any integer type); 0 for a NaN.
    float Due(float t) const;
};

// The same rate, emitting a random number of particles: uniform from 0 to twice the due count,
// so on average as many.
class PerSecondCounterRnd : public PerSecondCounter
{
public:
    using PerSecondCounter::PerSecondCounter;

    // n = 2 x the due count; when n is not 0 the last time becomes t. Draws once and answers
    // the draw mod (n + 1), none when n is 0 or less, at most kMaxBirthsPerUpdate.
    int Take(float t) override;
};
