// Per-particle routines: the behaviour a particle carries. Each step a particle
// runs its routines in order; a routine that answers false ends the step and
// the particle's life.
//
// Routines are shared through QN_SafePtr and keep their own state (last age,
// budget, time), so a routine serving several particles shares that state
// between them.
#pragma once

#include "document/holders/SafePtr.h"
#include "document/maths/Noise.h"
#include "particles/core/RoutineConditions.h"

#include <cstdint>

class QVI_Particle;

class InnerParticleRoutine
{
public:
    virtual ~InnerParticleRoutine() = default;
    // One step of dt seconds; false when the particle dies.
    virtual bool Apply(float dt, QVI_Particle& particle) = 0;
};

// A routine that changes one value of the particle, named by its index.
class FloatParamRoutine : public InnerParticleRoutine
{
public:
    explicit FloatParamRoutine(int32_t index) : m_index(index) {}
    int32_t Index() const { return m_index; }

protected:
    int32_t m_index;
};

// Ages the particle and lets it live while its age is below the lifetime.
class IPR_ConstantAge : public InnerParticleRoutine
{
public:
    explicit IPR_ConstantAge(float lifetime) : m_lifetime(lifetime) {}
    bool Apply(float dt, QVI_Particle& particle) override;
    float Lifetime() const { return m_lifetime; }

private:
    float m_lifetime;
};

// Moves the particle by its velocity and acceleration.
class IPR_Kinematic : public InnerParticleRoutine
{
public:
    bool Apply(float dt, QVI_Particle& particle) override;
};

// Adds a total amount (the budget, with the sign of the rate) to one channel,
// counted from the age, spread over the particle's age at |rate| per second of
// age.
class IPR_Increment : public FloatParamRoutine
{
public:
    IPR_Increment(int32_t channel, float lastAge, float budget, float rate)
        : FloatParamRoutine(channel), m_lastAge(lastAge), m_budget(budget), m_rate(rate)
    {
    }
    // The routine that adds amount to the channel between startAge and startAge +
    // duration. A zero duration adds it all at the first step after startAge.
    static IPR_Increment Over(int32_t channel, float startAge, float amount, float duration);

    bool Apply(float dt, QVI_Particle& particle) override;
    float Budget() const { return m_budget; }

private:
    float m_lastAge;
    float m_budget;
    float m_rate;
};

// Multiplies one factor by s up to age t0, by a value moving from s to e up to
// t1, then by e.
class IPR_IncrementM : public FloatParamRoutine
{
public:
    IPR_IncrementM(int32_t factor, float start, float end, float startAge, float endAge)
        : FloatParamRoutine(factor), m_start(start), m_end(end), m_startAge(startAge),
          m_endAge(endAge)
    {
    }
    bool Apply(float dt, QVI_Particle& particle) override;

private:
    float m_start;
    float m_end;
    float m_startAge;
    float m_endAge;
};

// Multiplies one factor by amplitude x cos(frequency x time) of the routine's
// own clock.
class IPR_Harmonic : public FloatParamRoutine
{
public:
    IPR_Harmonic(int32_t factor, float time, float frequency, float amplitude)
        : FloatParamRoutine(factor), m_time(time), m_frequency(frequency), m_amplitude(amplitude)
    {
    }
    bool Apply(float dt, QVI_Particle& particle) override;

private:
    float m_time;
    float m_frequency;
    float m_amplitude;
};

// Multiplies the last factor by lattice noise along the routine's own clock.
class IPR_Perlin : public FloatParamRoutine
{
public:
    static constexpr int32_t kFactor = 4;

    // Noise of three octaves at the given frequency, with a seed drawn from the
    // process-wide sequence (one draw), in a parameter block of its own on the heap.
    IPR_Perlin(float frequency, float amplitude);
    // The same, written into the given block (one its particle made, so that a birth
    // allocates nothing).
    IPR_Perlin(float frequency, float amplitude, QN_SafePtr<PerlinNoiseParams> params);
    bool Apply(float dt, QVI_Particle& particle) override;
    const PerlinNoiseParams& Params() const { return *m_params; }

private:
    QN_SafePtr<PerlinNoiseParams> m_params;
    float m_time = 0.0f;
};

// Performs its action on the particle whenever its condition holds.
class IPR_InteractionRoutine : public InnerParticleRoutine
{
public:
    // Each takes ownership of the object in a new holder, releasing the previous
    // one.
    void SetCondition(RoutineCondition* condition);
    void SetAction(RoutineAction* action);
    // The action's answer when the condition holds; true otherwise, and while
    // either is unset.
    bool Apply(float dt, QVI_Particle& particle) override;

private:
    QN_SafePtr<RoutineCondition> m_condition;
    QN_SafePtr<RoutineAction> m_action;
};
