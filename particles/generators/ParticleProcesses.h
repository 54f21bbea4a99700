// The eight processes a generator gives its particles: life and age limits, linear fades,
// steady changes inside a life window, twinkling, motion, spin and Brownian wandering inside a
// region. Each is built with its field values by the generator that creates it.
#pragma once

#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "particles/generators/GeneratorParticle.h"

#include <cstdint>

// Grows the life fraction by rate per second; the particle lives while it is below 1.
class PLifeConst : public PProcess
{
public:
    explicit PLifeConst(float rate) : m_rate(rate) {}
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

private:
    float m_rate;
};

// Ages the particle; it lives while its age is below the maximum.
class PAgeConst : public PProcess
{
public:
    explicit PAgeConst(float maximumAge) : m_maximumAge(maximumAge) {}
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

private:
    float m_maximumAge;
};

// Adds an amount to one attribute linearly over a window of the particle's age: the start
// follows the age and the remaining amount shrinks with it, so exactly the whole amount is
// added by the end age, whatever the steps.
class PFade : public PProcess
{
public:
    PFade(int32_t attribute, float startAge, float endAge, float amount)
        : m_attribute(attribute), m_startAge(startAge), m_endAge(endAge), m_remaining(amount)
    {
    }
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

    float Remaining() const { return m_remaining; }

private:
    int32_t m_attribute;
    float m_startAge;
    float m_endAge;
    float m_remaining;
};

// Changes one attribute at a steady rate while the life fraction lies strictly between start
// and end.
class PSteady : public PProcess
{
public:
    PSteady(int32_t attribute, float start, float end, float rate)
        : m_attribute(attribute), m_start(start), m_end(end), m_rate(rate)
    {
    }
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

private:
    int32_t m_attribute;
    float m_start;
    float m_end;
    float m_rate;
};

// Holds one attribute at its base value for 0.2 to 2.5 s at a time, and one time in three
// flashes it up to 1.5 times the base for 0.2 s.
class PTwinkle : public PProcess
{
public:
    PTwinkle(int32_t attribute, float timer, float base, float period)
        : m_attribute(attribute), m_timer(timer), m_base(base), m_period(period)
    {
    }
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

private:
    int32_t m_attribute;
    float m_timer;
    float m_base;
    float m_period;
};

// Moves the particle with its velocity under a constant acceleration.
class PKinetic : public PProcess
{
public:
    PKinetic(const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration)
        : m_velocity(velocity), m_acceleration(acceleration)
    {
    }
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

    const D3DXVECTOR3& Velocity() const { return m_velocity; }

private:
    D3DXVECTOR3 m_velocity;
    D3DXVECTOR3 m_acceleration;
};

// Turns the particle's angle at rate radians per second.
class PSpin : public PProcess
{
public:
    explicit PSpin(float rate) : m_rate(rate) {}
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

private:
    float m_rate;
};

// What the Brownian processes of one generator share, held by that generator: the region the
// particles wander in (first corner the minimum, fourth the maximum) and the parameters whose
// scaled values are the motion scale, the change period and the steer time (seconds).
struct BrownianContext
{
    const MediaQuad* region = nullptr;
    const UINTSclaleTo<float>* motionScale = nullptr;
    const UINTSclaleTo<float>* changePeriod = nullptr;
    const UINTSclaleTo<float>* steerTime = nullptr;
};

// Drifts at up to 100 units per second (times the motion scale), picking a new velocity every
// 0.5 to 1.5 change periods and reaching it over the steer time; a particle that leaves the
// region is turned back towards its centre.
class PBrownian : public PProcess
{
public:
    // Velocity y, then x, drawn in -100 .. 100; the change timer in 1 .. 5 s (three draws).
    explicit PBrownian(const BrownianContext* context);
    bool Process(float dt, QN_Particle& particle) override;
    std::unique_ptr<PProcess> Clone() const override;

    // The generator that copied the particle shares its own context instead.
    void BindContext(const BrownianContext* context) { m_context = context; }

    const BrownianContext* Context() const { return m_context; }
    const D3DXVECTOR3& Velocity() const { return m_velocity; }
    const D3DXVECTOR3& Acceleration() const { return m_acceleration; }
    float SteerTimeLeft() const { return m_steerTimeLeft; }
    float ChangeTimer() const { return m_changeTimer; }
    bool Inside() const { return m_inside; }

private:
    // Aims the acceleration at the target velocity, reached after the steer time.
    void SteerTowards(const D3DXVECTOR3& target, float steerTime);
    void CheckRegion(const QN_Particle& particle, float steerTime);

    const BrownianContext* m_context;
    D3DXVECTOR3 m_velocity;
    D3DXVECTOR3 m_acceleration;
    float m_steerTimeLeft = 0.0f;
    float m_changeTimer;
    bool m_inside = true;
};
