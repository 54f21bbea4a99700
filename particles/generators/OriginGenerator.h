// The origin generator: the base of effects that shoot particles from one point (the static
// generator's position) into a sector, at a rate scaled by the time line. Its particles are heap
// records with a remaining life and a list of motion callbacks that the generator runs every
// step; concrete generators pick the callbacks, set the remaining fields and draw.
#pragma once

#include "document/params/DirectionParam.h"
#include "particles/generators/PlacedGenerators.h"

#include <list>
#include <memory>
#include <vector>

// The values a callback reads: each entry of a particle carries its own, so particles of one
// generator can fade or turn at rates of their own.
struct OriginCallbackParams
{
    float rate = 0.0f;
    float threshold = 0.0f;
};

class OriginParticle
{
public:
    struct Entry;
    using Callback = void (*)(OriginParticle& particle, float dt, const Entry& entry);
    struct Entry
    {
        OriginCallbackParams data;
        Callback callback;
    };

    // position += velocity x dt + acceleration x dt^2 / 2, then velocity += acceleration x dt.
    static void Move(OriginParticle& particle, float dt, const Entry& entry);
    // size += rate x dt.
    static void Grow(OriginParticle& particle, float dt, const Entry& entry);
    // While more life than the threshold remains: alpha += rate x dt.
    static void FadeIn(OriginParticle& particle, float dt, const Entry& entry);
    // Once less life than the threshold remains: alpha -= rate x dt.
    static void FadeOut(OriginParticle& particle, float dt, const Entry& entry);
    // Both axes turned about Z by rate degrees per second.
    static void Rotate(OriginParticle& particle, float dt, const Entry& entry);

    // Runs the callbacks in order.
    void RunCallbacks(float dt);
    // Every field as a new particle has it, no callbacks; the callbacks' room is kept for the
    // next particle made in this record.
    void Renew();

    // Seconds left; the particle is deleted once it drops below 0.
    float life = -1.0f;
    // Position and axes start at zero: a particle whose creator never set its axes is drawn
    // as nothing rather than from whatever the memory held.
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 velocity{0.0f, -200.0f, 0.0f};
    D3DXVECTOR3 acceleration{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 axisA{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 axisB{0.0f, 0.0f, 0.0f};
    float size = 100.0f;
    float alpha = 1.0f;
    std::vector<Entry> callbacks;
};

class QN_ParticleOriginGenerator : public QN_StaticGenerator
{
public:
    static constexpr int kVersion = 2;

    QN_ParticleOriginGenerator();
    // The parameters with fresh listeners (the direction's axes recomputed), the clock, the
    // particles and the accumulator.
    QN_ParticleOriginGenerator(const QN_ParticleOriginGenerator& other);

    void Write(OutArchive& archive) const override;
    // The spread from version 2; a version 1 record leaves it 0.
    bool Read(InArchive& archive, int version);

    // Steps the clock, then EmitParticles.
    void Update(float time, QN_ParticlesObj& object) override;
    // Steps the particles, then gives birth to one particle for every 1 / (intensity x count)
    // seconds the accumulator holds beyond it (at most kMaxBirthsPerUpdate a step, and while
    // fewer than kMaxLiveGeneratorParticles live; the rest stays in the accumulator). New
    // particles are not stepped until the next update.
    void EmitParticles(float dt);
    // Every particle loses dt of life and runs its callbacks; those left with less than 0 are
    // deleted.
    void StepParticles(float dt);
    // A particle at the position with the life's seconds and 100 x a random unit vector of the
    // sector as velocity, without callbacks. The record of a particle that died is made new
    // again for it when there is one.
    virtual std::unique_ptr<OriginParticle> CreateParticle();

    // Seconds a new particle lives: raw x 0.04.
    UINTSclaleTo<float> life;
    // Particles per second at full time-line intensity.
    MediaParamT<unsigned int> count{0};
    // The sprite size factor the concrete generators draw with.
    MediaParamT<unsigned int> spriteSize{0};
    MediaSector direction;
    // This generator's clock: raw x 0.02.
    MediaSpeedParam originSpeed{1};
    std::list<std::unique_ptr<OriginParticle>> originParticles;
    float accumulator = 0.0f;

private:
    // The dead keep their records and list places for the next births, so that a steady
    // stream of particles allocates nothing; they are never more than the most that lived at
    // once (kMaxLiveGeneratorParticles at most). Records wait in the first list; the places
    // whose records were taken, in the second.
    std::list<std::unique_ptr<OriginParticle>> m_deadRecords;
    std::list<std::unique_ptr<OriginParticle>> m_emptyPlaces;
};
