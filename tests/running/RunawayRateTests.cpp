// Documents whose stored values are harmless to read but were fatal to run: each one read
// through the loader, built and played for a simulated minute, stays within the bounds the
// show keeps (and, under the sanitizers, free of undefined behaviour).
#include "particles/render/BatchRenderer.h"
#include "particles/systems/Bursts.h"
#include "particles/systems/Firefly.h"
#include "particles/systems/PathSystems.h"
#include "particles/systems/Splashes.h"
#include "particles/systems/Starfield.h"
#include "particles/systems/Vortex.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/running/RunningShowSupport.h"
#include "tools/demo-document/DemoDocument.h"

#include <gtest/gtest.h>

using namespace running_test;

namespace
{
constexpr unsigned int kLargestRaw = 0xFFFFFFFFu;
// A minute of the show in frames two seconds apart: every system's clock takes its longest
// step each frame, and a full batch stepped at 60 frames a second would make the test
// minutes long under the sanitizers.
constexpr float kMinute = 60.0f;
constexpr float kFramesPerSecond = 0.5f;
constexpr size_t kHeapLimit = 256u << 20;

// Every continuous emitter of the object at the largest raw rate; answers how many it has.
int RaiseEveryRate(QN_ABObj_Constructor& object)
{
    int raised = 0;
    auto raise = [&raised](QVI_EvenImitter& emitter) {
        emitter.rate.SetValue(kLargestRaw);
        ++raised;
    };
    if (auto* stars = dynamic_cast<QVI_ThroughSpaceCtrl*>(&object))
        raise(stars->emitter);
    if (auto* path = dynamic_cast<QVI_ParticlePath*>(&object))
        raise(path->emission);
    if (auto* fountain = dynamic_cast<QVI_FontainPtclSys*>(&object))
        raise(fountain->emission);
    if (auto* spray = dynamic_cast<QVI_SprayPtclSys*>(&object))
        raise(spray->emission);
    if (auto* vortex = dynamic_cast<QVI_VortexPtclSys*>(&object))
        raise(vortex->emission);
    if (auto* fireflies = dynamic_cast<QVI_Firefly*>(&object))
        raise(fireflies->tracer.emission);
    return raised;
}

// The most particles any list of the current slide's systems holds.
size_t LargestList(const QN_SlideContainer& slide)
{
    size_t largest = 0;
    for (const auto& object : slide.DrawnObjects())
    {
        const auto* mech = dynamic_cast<const QVI_ParticleSystemMech*>(object.Get());
        if (!mech)
            continue;
        const QVI_ParticleSystemCtrl& control = mech->Control();
        largest = std::max(largest, control.particles.Size());
        if (const auto* fireflies = dynamic_cast<const QVI_Firefly*>(&control))
            largest = std::max(largest, fireflies->tracer.trails.Size());
    }
    return largest;
}
} // namespace

// A continuous emitter with rate raw 0xFFFFFFFF asks for 6.9e15 particles in a step: more than
// an int32 holds, so the count must not be converted as it stands; and however many it asks
// for, no list keeps more than one batch alive.
TEST(RunawayRate, EveryContinuousEmitterAtTheLargestRateRunsAMinuteWithinOneBatch)
{
    const struct
    {
        ParticleSlide slide;
        const char* what;
        int emitters;
    } cases[] = {
        {ParticleSlide::Starfield, "the starfield", 1},
        {ParticleSlide::Paths, "the path stream and the fireflies' trails", 2},
        {ParticleSlide::Fireworks, "the fountain", 1},
        {ParticleSlide::Spray, "the spray", 1},
        {ParticleSlide::Vortex, "the vortex", 1},
    };
    for (const auto& c : cases)
    {
        int emitters = 0;
        const auto bytes = ChangedDocument(
            WriteParticleSlideDocument(c.slide, 64, 48, 2),
            [&](QN_ABObj_Constructor& object) { emitters += RaiseEveryRate(object); });
        ASSERT_EQ(emitters, c.emitters) << c.what;
        PlayedDocument played(bytes, 64, 48);
        ASSERT_TRUE(played.Loaded()) << c.what;
        size_t largest = 0;
        played.Play(kMinute, kFramesPerSecond, [&](float time) {
            largest = std::max(largest, LargestList(*played.Document().show->CurrentSlide()));
            ASSERT_LE(largest, QVI_ParticleSystemCtrl::kMaxLiveParticles)
                << c.what << " at " << time << " s";
        });
        EXPECT_EQ(largest, QVI_ParticleSystemCtrl::kMaxLiveParticles)
            << c.what << ": the rate did not fill a batch";
        EXPECT_LT(HeapInUse(), kHeapLimit) << c.what;
    }
}
