/*
 * Steps a single particle's attributes and position by dt, one behaviour per class, and reports
 * whether the particle goes on living; only the life and age limits can return false. Those limits
 * write the life fraction and the age that the steady change and the fade read, so the order in
 * which a particle's processes run decides whether these see this step's value or the last one.
 * Several processes keep their progress in their own members, so an instance belongs to one
 * particle, and a clone carries on from the point its source had reached.
 */
#include "particles/generators/ParticleProcesses.h"

#include "document/maths/Random.h"

namespace
{
// The speed, in units per second, at which Brownian particles wander and come home.
constexpr float kBrownianSpeed = 100.0f;

template <class P>
std::unique_ptr<PProcess> CloneOf(const P& process)
{
    // P has to be the concrete class, which holds because each Clone passes its own *this. The
    // copy includes running timers and, for PBrownian, the context pointer, which stays shared
    // until BindContext replaces it.
    return std::make_unique<P>(process);
}

// A velocity component drawn in -100 .. 100.
float RandomVelocityComponent()
{
    // A draw of 0.25 gives 0.25 x 200 - 100 = -50.
    return QuorrixRandUnit() * 2.0f * kBrownianSpeed - kBrownianSpeed;
}

bool IsZero(const D3DXVECTOR3& v)
{
    // Exact comparison is enough for its use in CheckRegion, because Process assigns exact zeros
    // when a steering ends.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

bool PLifeConst::Process(float dt, QN_Particle& particle)
{
    float& life = particle.attributes[QN_Particle::kLifeFraction];
    life += m_rate * dt;
    // With a rate of 0.5 the fraction reaches 1 after two seconds, and that step already ends the
    // particle.
    return life < 1.0f;
}

std::unique_ptr<PProcess> PLifeConst::Clone() const
{
    return CloneOf(*this);
}

bool PAgeConst::Process(float dt, QN_Particle& particle)
{
    // The age is kept in the particle, not in the process, because PFade uses it as its clock.
    float& age = particle.attributes[QN_Particle::kAge];
    age += dt;
    return age < m_maximumAge;
}

std::unique_ptr<PProcess> PAgeConst::Clone() const
{
    return CloneOf(*this);
}

bool PFade::Process(float, QN_Particle& particle)
{
    float* value = particle.AttributeAt(m_attribute);
    const float age = particle.attributes[QN_Particle::kAge];
    if (!value || m_remaining == 0.0f || m_startAge > age)
        return true;
    // Checked before the division, so a window of no length adds its amount at once.
    if (age >= m_endAge)
    {
        *value += m_remaining;
        // Zero marks the fade as finished; otherwise the amount would be added again on every
        // later step.
        m_remaining = 0.0f;
        return true;
    }
    const float share = (age - m_startAge) / (m_endAge - m_startAge) * m_remaining;
    *value += share;
    // The remaining amount and the start must move together: that keeps the slope constant, and
    // moving only one would count time already faded twice or lose part of the amount.
    m_remaining -= share;
    m_startAge = age;
    return true;
}

std::unique_ptr<PProcess> PFade::Clone() const
{
    return CloneOf(*this);
}

bool PSteady::Process(float dt, QN_Particle& particle)
{
    float* value = particle.AttributeAt(m_attribute);
    const float life = particle.attributes[QN_Particle::kLifeFraction];
    // Both ends are exclusive, and a step inside the window counts with its whole dt, so the total
    // change depends slightly on the step length.
    if (value && m_start < life && life < m_end)
        *value += m_rate * dt;
    return true;
}

std::unique_ptr<PProcess> PSteady::Clone() const
{
    return CloneOf(*this);
}

bool PTwinkle::Process(float dt, QN_Particle& particle)
{
    m_timer += dt;
    if (m_timer <= m_period)
        return true;
    float* value = particle.AttributeAt(m_attribute);
    float newValue = m_base;
    // Both outcomes start from the base, not from the current value, so flashes in a row do not
    // build up.
    if (QuorrixRand() % 3 == 0)
    {
        newValue = m_base * (1.0f + 0.5f * QuorrixRandUnit());
        m_period = 0.2f;
    }
    else
    {
        m_period = QuorrixRandUnit() * 2.3f + 0.2f;
    }
    if (value)
        *value = newValue;
    // Time beyond the period is dropped, so even a long step makes a single change.
    m_timer = 0.0f;
    return true;
}

std::unique_ptr<PProcess> PTwinkle::Clone() const
{
    return CloneOf(*this);
}

bool PKinetic::Process(float dt, QN_Particle& particle)
{
    // The position uses the velocity from before this step, so the order matters. Velocity 10,
    // acceleration 4 and dt 0.5 move it 5 + 0.5 = 5.5, and the velocity then becomes 12.
    particle.position += m_velocity * dt + m_acceleration * (dt * dt / 2.0f);
    m_velocity += m_acceleration * dt;
    return true;
}

std::unique_ptr<PProcess> PKinetic::Clone() const
{
    return CloneOf(*this);
}

bool PSpin::Process(float dt, QN_Particle& particle)
{
    particle.attributes[QN_Particle::kAngle] += m_rate * dt;
    return true;
}

std::unique_ptr<PProcess> PSpin::Clone() const
{
    return CloneOf(*this);
}

PBrownian::PBrownian(const BrownianContext* context)
    : m_context(context), m_velocity(0.0f, 0.0f, 0.0f), m_acceleration(0.0f, 0.0f, 0.0f)
{
    // The draws come in the order y, x, timer; reordering them would change the motion a given
    // random sequence produces. z stays 0.
    m_velocity.y = RandomVelocityComponent();
    m_velocity.x = RandomVelocityComponent();
    m_changeTimer = QuorrixRandUnit() * 4.0f + 1.0f;
}

void PBrownian::SteerTowards(const D3DXVECTOR3& target, float steerTime)
{
    // From velocity 20 to target 100 in 2 s needs an acceleration of 40.
    m_acceleration = (target - m_velocity) / steerTime;
    m_steerTimeLeft = steerTime;
}

void PBrownian::CheckRegion(const QN_Particle& particle, float steerTime)
{
    const D3DXVECTOR3& low = m_context->region->corners[0].value;
    const D3DXVECTOR3& high = m_context->region->corners[MediaQuad::kCornerCount - 1].value;
    const D3DXVECTOR3& at = particle.position;
    // Only x and y are tested, and a particle exactly on an edge counts as inside.
    const bool outside = at.y > high.y || low.y > at.y || low.x > at.x || at.x > high.x;
    if (!outside)
    {
        m_inside = true;
        return;
    }
    // Only on leaving, or when the steering home has run out: a particle turned back keeps
    // its steering until it is inside again.
    if (m_inside || IsZero(m_acceleration))
    {
        // In a region from (0, 0) to (800, 600), a particle at (900, 300) gets (400, 300) - (900,
        // 300) = (-500, 0), hence a target velocity of (-100, 0).
        D3DXVECTOR3 home((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, 0.0f);
        home -= at;
        D3DXVec3Normalize(&home, &home);
        SteerTowards(home * kBrownianSpeed, steerTime);
    }
    m_inside = false;
}

bool PBrownian::Process(float dt, QN_Particle& particle)
{
    const BrownianContext* context = m_context;
    // Without a complete context the particle stays where it is but lives on.
    if (!context || !context->region || !context->motionScale || !context->changePeriod ||
        !context->steerTime)
        return true;
    const float scale = context->motionScale->Result();
    const float period = context->changePeriod->Result();
    const float steerTime = context->steerTime->Result();
    CheckRegion(particle, steerTime);

    m_changeTimer -= dt;
    if (m_changeTimer < 0.0f)
    {
        // A period of 4 s gives a wait of 2 to 6 s. The timer restarts outside the region too, but
        // no random target is chosen there, as it would override the steering home.
        m_changeTimer = QuorrixRandUnit() * (1.5f * period - 0.5f * period) + 0.5f * period;
        if (m_inside)
        {
            D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
            target.y = RandomVelocityComponent();
            target.x = RandomVelocityComponent();
            SteerTowards(target, steerTime);
        }
    }
    m_steerTimeLeft -= dt;
    if (m_steerTimeLeft < 0.0f)
    {
        // The zero acceleration stops the velocity at its target, and also tells CheckRegion that
        // a particle still outside may be steered again.
        m_acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        m_steerTimeLeft = 0.0f;
    }
    // The scale affects only the distance covered, not the stored velocity, so a scale of 0 holds
    // the particle still while its velocity keeps changing.
    particle.position += (m_velocity * dt + m_acceleration * (dt * dt / 2.0f)) * scale;
    m_velocity += m_acceleration * dt;
    return true;
}

std::unique_ptr<PProcess> PBrownian::Clone() const
{
    return CloneOf(*this);
}
