/*
 * Steps one particle through the behaviours it carries: ageing, motion, amounts added to a channel
 * and factors multiplied in place. The increment routines read the age that IPR_ConstantAge
 * advances, so running before or after it decides which age they see. The harmonic and noise
 * routines advance a clock of their own instead. Several routines on one factor combine, since
 * each multiplies what it finds.
 */
#include "particles/core/ParticleRoutines.h"

#include "document/maths/Random.h"
#include "particles/core/Particle.h"

#include <cmath>
#include <utility>

bool IPR_ConstantAge::Apply(float dt, QVI_Particle& particle)
{
    particle.Age() += dt;
    return particle.Age() < m_lifetime;
}

bool IPR_Kinematic::Apply(float dt, QVI_Particle& particle)
{
    // The position uses the velocity from before the step, so it must be updated first: velocity
    // 10, acceleration 4 and dt 0.5 move it by 5 + 0.5 = 5.5, and the velocity then becomes 12.
    particle.position += particle.velocity * dt + particle.acceleration * (dt * dt / 2.0f);
    particle.velocity += particle.acceleration * dt;
    return true;
}

IPR_Increment IPR_Increment::Over(int32_t channel, float startAge, float amount, float duration)
{
    // The budget is a magnitude and the rate keeps the sign: an amount of -6 over 2 seconds gives
    // budget 6 and rate -3.
    return IPR_Increment(channel, startAge, std::fabs(amount), amount / duration);
}

bool IPR_Increment::Apply(float, QVI_Particle& particle)
{
    const float age = particle.Age();
    float* channel = particle.Value(m_index);
    if (!channel || !(m_budget > 0.0f) || age <= m_lastAge)
        return true;
    const float elapsed = age - m_lastAge;
    m_lastAge = age;
    const float step = std::fabs(m_rate * elapsed);
    // An infinite rate (a zero duration) makes the step infinite: the whole
    // budget at once.
    const float added = step > m_budget ? m_budget : step;
    *channel += m_rate < 0.0f ? -added : added;
    // The whole step leaves the budget, which may end below zero: the routine is
    // then spent.
    m_budget -= step;
    return true;
}

bool IPR_IncrementM::Apply(float, QVI_Particle& particle)
{
    float* factor = particle.Factor(m_index);
    if (!factor)
        return true;
    const float age = particle.Age();
    float scale = m_start;
    // The end is tested first, so equal start and end ages never reach the division. Going from 1
    // to 0 over ages 2 to 4, age 3 gives 1 - 0.5 = 0.5.
    if (age > m_endAge)
        scale = m_end;
    else if (age > m_startAge)
        scale = m_start + (m_end - m_start) * (m_startAge - age) / (m_startAge - m_endAge);
    *factor *= scale;
    return true;
}

bool IPR_Harmonic::Apply(float dt, QVI_Particle& particle)
{
    // The clock runs on even when the particle has no such factor.
    m_time += dt;
    float* factor = particle.Factor(m_index);
    if (!factor)
        return true;
    const float phase = m_frequency * m_time;
    *factor = static_cast<float>(*factor * (std::cos(static_cast<double>(phase)) * m_amplitude));
    return true;
}

IPR_Perlin::IPR_Perlin(float frequency, float amplitude)
    : IPR_Perlin(frequency, amplitude, QN_SafePtr<PerlinNoiseParams>(new PerlinNoiseParams))
{
}

IPR_Perlin::IPR_Perlin(float frequency, float amplitude, QN_SafePtr<PerlinNoiseParams> params)
    : FloatParamRoutine(kFactor), m_params(std::move(params))
{
    m_params->persistence = 0.5;
    m_params->frequency = frequency;
    m_params->amplitude = amplitude * 0.5;
    m_params->octaves = 3;
    const int32_t root = QuorrixRand() % kQuorrixRandMax;
    m_params->seed = root * root + 2;
}

bool IPR_Perlin::Apply(float dt, QVI_Particle& particle)
{
    m_time += dt;
    float* factor = particle.Factor(m_index);
    // The second coordinate stays 0, so time walks the noise along one axis.
    const double noise = PerlinNoise2D(*m_params, m_time, 0.0);
    *factor = static_cast<float>(*factor * (noise * m_params->amplitude));
    return true;
}

void IPR_InteractionRoutine::SetCondition(RoutineCondition* condition)
{
    m_condition = QN_SafePtr<RoutineCondition>(condition);
}

void IPR_InteractionRoutine::SetAction(RoutineAction* action)
{
    m_action = QN_SafePtr<RoutineAction>(action);
}

bool IPR_InteractionRoutine::Apply(float dt, QVI_Particle& particle)
{
    if (!m_condition || !m_action || !m_condition->Test(dt, particle))
        return true;
    QN_SafePtr<QVI_Particle> noOther;
    return m_action->Perform(particle, noOther);
}
