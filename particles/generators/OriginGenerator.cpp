/*
 * Emits, ages and moves its own list of OriginParticle records, at a rate per second scaled by the
 * timing's current intensity. Each Update turns the time into a step, runs it on the living
 * particles and then spends the accumulated time on births. The dead leave their records and list
 * nodes in two spare lists, which the next births use up before anything new is allocated.
 */
#include "particles/generators/OriginGenerator.h"

#include "document/archive/Archive.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"

namespace
{
constexpr float kLifeScale = 0.04f;
constexpr float kSpeedScale = 0.02f;
constexpr float kLaunchSpeed = 100.0f;
} // namespace

void OriginParticle::Move(OriginParticle& particle, float dt, const Entry&)
{
    // Uses the velocity from before the step, so it must precede the next line. From rest, with
    // acceleration 10 and dt 0.1, the particle moves 0.05 and ends at velocity 1.
    particle.position += particle.velocity * dt + particle.acceleration * (dt * dt / 2.0f);
    particle.velocity += particle.acceleration * dt;
}

void OriginParticle::Grow(OriginParticle& particle, float dt, const Entry& entry)
{
    particle.size += entry.data.rate * dt;
}

void OriginParticle::FadeIn(OriginParticle& particle, float dt, const Entry& entry)
{
    // life counts down, so this runs from birth until the threshold: with life 2 and threshold
    // 1.5, for about the first 0.5 s. alpha is not clamped here.
    if (particle.life > entry.data.threshold)
        particle.alpha += entry.data.rate * dt;
}

void OriginParticle::FadeOut(OriginParticle& particle, float dt, const Entry& entry)
{
    if (entry.data.threshold > particle.life)
        particle.alpha -= entry.data.rate * dt;
}

void OriginParticle::Rotate(OriginParticle& particle, float dt, const Entry& entry)
{
    D3DXMATRIX turn;
    // The rate is in degrees per second: 90 over a dt of 0.5 turns both axes by 45 degrees, which
    // keeps the angle between them.
    D3DXMatrixRotationZ(&turn, dt * kQuorrixPi * entry.data.rate / 180.0f);
    D3DXVec3TransformCoord(&particle.axisA, &particle.axisA, &turn);
    D3DXVec3TransformCoord(&particle.axisB, &particle.axisB, &turn);
}

void OriginParticle::RunCallbacks(float dt)
{
    // A callback must not add or remove entries of its own particle, as that would invalidate this
    // iteration.
    for (const Entry& entry : callbacks)
    {
        if (entry.callback)
            entry.callback(*this, dt, entry);
    }
}

void OriginParticle::Renew()
{
    // Moved out first, so that the assignment resets every field yet the array's capacity survives
    // for the next callbacks.
    std::vector<Entry> room = std::move(callbacks);
    *this = OriginParticle();
    room.clear();
    callbacks = std::move(room);
}

QN_ParticleOriginGenerator::QN_ParticleOriginGenerator()
{
    life.SetMapping(kLifeScale, 0.0f);
    originSpeed.SetMapping(kSpeedScale, 0.0f);
}

QN_ParticleOriginGenerator::QN_ParticleOriginGenerator(const QN_ParticleOriginGenerator& other)
    : QN_StaticGenerator(other), life(other.life), count(other.count), spriteSize(other.spriteSize),
      direction(other.direction), originSpeed(other.originSpeed), accumulator(other.accumulator)
{
    // The list owns its records through pointers, so each is copied into a new one; the spare
    // lists are not copied.
    for (const auto& particle : other.originParticles)
        originParticles.push_back(std::make_unique<OriginParticle>(*particle));
}

void QN_ParticleOriginGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ParticleOriginGenerator", kVersion);
    WriteParam(archive, life);
    WriteParam(archive, count);
    WriteParam(archive, spriteSize);
    WriteParam(archive, direction);
    WriteParam(archive, direction.spread);
    WriteParam(archive, originSpeed);
    QN_StaticGenerator::Write(archive);
}

bool QN_ParticleOriginGenerator::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, life, ParamRead::Notifying) ||
        !ReadParam(archive, count, ParamRead::Raw) ||
        !ReadParam(archive, spriteSize, ParamRead::Raw) ||
        !ReadParam(archive, direction, ParamRead::Raw))
        return false;
    // Version 1 records hold no spread, which then keeps its present value.
    if (version >= 2 && !ReadParam(archive, direction.spread, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    return ReadParam(archive, originSpeed, ParamRead::Raw) &&
           archive.ReadRecordHeader(baseVersion) && QN_StaticGenerator::Read(archive, baseVersion);
}

void QN_ParticleOriginGenerator::Update(float time, QN_ParticlesObj&)
{
    EmitParticles(originSpeed.Advance(time));
}

void QN_ParticleOriginGenerator::EmitParticles(float dt)
{
    // Stepping comes before the births, so a newborn is not aged in the update that makes it.
    StepParticles(dt);
    accumulator += dt;
    for (int births = 0;
         births < kMaxBirthsPerUpdate && originParticles.size() < kMaxLiveGeneratorParticles;
         ++births)
    {
        const float perSecond = timing.Current()->GetIntensity() * static_cast<float>(count.value);
        // No rate, no births: the threshold is infinite.
        if (!(perSecond > 0.0f))
            return;
        const float threshold = 1.0f / perSecond;
        if (!(accumulator > threshold))
            return;
        // Time left over carries into later updates. At 50 per second the threshold is 0.02, so a
        // step of 0.05 from an empty accumulator gives two births and leaves 0.01.
        accumulator -= threshold;
        auto particle = CreateParticle();
        if (!particle)
            continue;
        if (m_emptyPlaces.empty())
        {
            originParticles.push_back(std::move(particle));
            continue;
        }
        // The spare node holds null until filled here; it must be filled before it joins the list,
        // because StepParticles dereferences every entry.
        m_emptyPlaces.front() = std::move(particle);
        originParticles.splice(originParticles.end(), m_emptyPlaces, m_emptyPlaces.begin());
    }
}

void QN_ParticleOriginGenerator::StepParticles(float dt)
{
    for (auto it = originParticles.begin(); it != originParticles.end();)
    {
        OriginParticle& particle = **it;
        particle.life -= dt;
        particle.RunCallbacks(dt);
        // A particle at exactly 0 lives one more step. The iterator moves on before the splice
        // takes its node away.
        if (particle.life < 0.0f)
            m_deadRecords.splice(m_deadRecords.end(), originParticles, it++);
        else
            ++it;
    }
}

std::unique_ptr<OriginParticle> QN_ParticleOriginGenerator::CreateParticle()
{
    std::unique_ptr<OriginParticle> particle;
    if (m_deadRecords.empty())
        particle = std::make_unique<OriginParticle>();
    else
    {
        particle = std::move(m_deadRecords.front());
        m_emptyPlaces.splice(m_emptyPlaces.end(), m_deadRecords, m_deadRecords.begin());
        particle->Renew();
    }
    particle->life = life.Result();
    particle->velocity = direction.RandomVector() * kLaunchSpeed;
    particle->position = position.value;
    return particle;
}
