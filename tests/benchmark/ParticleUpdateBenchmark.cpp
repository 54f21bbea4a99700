// One step of a particle list against its size: 1k, 10k and 100k particles, each carrying the
// starfield's six routines (motion, age, and two size and two opacity changes) with a lifetime
// and budgets no run reaches, so every step runs every routine of every particle and nothing
// dies. The list makes them and their routines in its own storage, as the systems do. Flat
// nanoseconds per particle across the sizes show the step is linear; the flat-record run beside
// it shows what the records alone cost at each size.
#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr float kNeverReached = 1e30f;

// The star's routines in the starfield's order, each particle with its own.
void AddStarRoutines(QVI_Particle& star)
{
    star.AddNewRoutine<IPR_Kinematic>();
    star.AddNewRoutine<IPR_ConstantAge>(kNeverReached);
    // Slow changes with a budget that never runs out keep all four working on every step.
    const int32_t channels[] = {QVI_Particle::kSize, QVI_Particle::kSize, QVI_Particle::kOpacity,
                                QVI_Particle::kOpacity};
    for (size_t i = 0; i < 4; ++i)
    {
        const float amount = i % 2 == 0 ? kNeverReached : -kNeverReached;
        star.AddNewRoutine<IPR_Increment>(IPR_Increment::Over(channels[i], 0.0f, amount, 1e32f));
    }
}

QVI_ParticleList StarList(int64_t count)
{
    QVI_ParticleList list;
    for (int64_t i = 0; i < count; ++i)
    {
        QVI_ParticleList::Holder star = list.NewParticle();
        star->Init(D3DXVECTOR3(static_cast<float>(i % 1920), static_cast<float>(i % 1080), 0.5f));
        star->velocity = D3DXVECTOR3(0.0f, 0.0f, 0.2f);
        AddStarRoutines(*star);
        list.Append(star);
    }
    return list;
}

void UpdateParticleList(benchmark::State& state)
{
    const int64_t count = state.range(0);
    QVI_ParticleList list = StarList(count);
    for (auto _ : state)
    {
        list.Update(kStep);
        benchmark::ClobberMemory();
    }
    if (static_cast<int64_t>(list.Size()) != count)
        state.SkipWithError("particles died during the run");
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per particle, shown with its unit prefix (n for nanoseconds).
    state.counters["per_particle"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The floor under the list's step: the same particle records and the same routines, each
// star's routines beside its record in one flat array and run by direct calls, with no holder,
// no shared block and no virtual call. Whatever the list costs above this is the price of its
// holders and of routines any system can add; what this costs is the records themselves.
struct FlatStar
{
    QVI_Particle star;
    IPR_Kinematic motion;
    IPR_ConstantAge age{kNeverReached};
    IPR_Increment changes[4] = {
        IPR_Increment::Over(QVI_Particle::kSize, 0.0f, kNeverReached, 1e32f),
        IPR_Increment::Over(QVI_Particle::kSize, 0.0f, -kNeverReached, 1e32f),
        IPR_Increment::Over(QVI_Particle::kOpacity, 0.0f, kNeverReached, 1e32f),
        IPR_Increment::Over(QVI_Particle::kOpacity, 0.0f, -kNeverReached, 1e32f),
    };

    bool Step(float dt)
    {
        for (int32_t i = 0; i < QVI_Particle::kFactorCount; ++i)
            *star.Factor(i) = 1.0f;
        bool lives = motion.IPR_Kinematic::Apply(dt, star) && age.IPR_ConstantAge::Apply(dt, star);
        for (IPR_Increment& change : changes)
            lives = lives && change.IPR_Increment::Apply(dt, star);
        return lives;
    }
};

void UpdateFlatRecords(benchmark::State& state)
{
    const int64_t count = state.range(0);
    std::vector<FlatStar> stars(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
    {
        QVI_Particle& star = stars[static_cast<size_t>(i)].star;
        star.Init(D3DXVECTOR3(static_cast<float>(i % 1920), static_cast<float>(i % 1080), 0.5f));
        star.velocity = D3DXVECTOR3(0.0f, 0.0f, 0.2f);
    }
    int64_t died = 0;
    for (auto _ : state)
    {
        for (FlatStar& star : stars)
            died += star.Step(kStep) ? 0 : 1;
        benchmark::ClobberMemory();
    }
    if (died != 0)
        state.SkipWithError("particles died during the run");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_particle"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(UpdateParticleList)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(UpdateFlatRecords)->Arg(1000)->Arg(10000)->Arg(100000);

BENCHMARK_MAIN();
