// The check that a generator with a trail settles into frames that allocate nothing.
#pragma once

#include "particles/core/ParticleStorage.h"
#include "particles/generators/GeneratorParticle.h"
#include "particles/generators/ParticlesObject.h"
#include "tests/effects_library/HeapCount.h"

#include <gtest/gtest.h>

#include <cstddef>

// Plays the generator for `frames` frames at 30 a second, counting each frame's allocations. A
// frame that takes its particles, its trail, both together or the live process slots past the
// most there ever were may grow what holds them (a new record, longer bounds, a new slab of
// process slots); every other frame must allocate nothing. Answers how many frames were steady.
template <class Generator>
int ExpectOnlyGrowingFramesAllocate(Generator& generator, QN_ParticlesObj& object, int frames)
{
    const ParticleStorage& store = PProcess::Storage();
    HighWaterMarks marks;
    int steadyFrames = 0;
    for (int frame = 1; frame <= frames; ++frame)
    {
        const HeapCount count;
        generator.Update(static_cast<float>(frame) / 30.0f, object);
        const size_t allocations = count.Allocations();
        const size_t live = generator.particles.size() + generator.trail.size();
        if (marks.Pass({generator.particles.size(), generator.trail.size(), live,
                        static_cast<size_t>(store.LiveSlots())}))
            continue;
        ++steadyFrames;
        EXPECT_EQ(allocations, 0u) << "frame " << frame << ", " << live << " live";
    }
    return steadyFrames;
}
