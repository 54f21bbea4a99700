// One step of a particle list against its size: 1k, 10k and 100k particles, each carrying the
// starfield's six routines (motion, age, and two size and two opacity changes) with a lifetime
// and budgets no run reaches, so every step runs every routine of every particle and nothing
// dies. The list makes them and their routines in its own storage, as the systems do. Flat
// nanoseconds per particle across the sizes show the step is linear.
#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK(UpdateParticleList)->Arg(1000)->Arg(10000)->Arg(100000);

BENCHMARK_MAIN();
