/*
 * Checks parameters that hold a raw unsigned value beside a derived float, which is the raw value
 * times a scale plus an offset. Storing the raw value alone leaves the float stale; a notification
 * recomputes it, and SetValue has the same effect. The speed parameter adds a clock that turns
 * absolute times into clamped steps multiplied by its result. A time range draws random seconds
 * between two raw bounds from a shared generator, so its tests seed that generator before they
 * draw.
 */
#include "document/maths/Random.h"
#include "document/params/ScaledParams.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

TEST(ScaledParams, ResultsFollowScaleAndOffset)
{
    // The fault text is printed when a row fails, so it often states the wrong behaviour. Jitter
    // maps its percentage downwards: 25 gives 1 - 0.25 = 0.75, and 0 gives the neutral factor 1.
    const struct
    {
        const char* fault;
        float result;
        float expected;
    } cases[] = {
        {"jitter 0 % is not the factor 1", QVI_JitterMediaPrm(0).Result(), 1.0f},
        {"jitter 25 %", QVI_JitterMediaPrm(25).Result(), 0.75f},
        {"jitter 100 % is not 0", QVI_JitterMediaPrm(100).Result(), 0.0f},
        {"150 hundredths are not 1.5 s", TimeParam(150).Seconds(), 1.5f},
        {"a speed starts other than 1", MediaSpeedParam().Result(), 1.0f},
        {"a jitter pair's jitter starts other than 1", QVI_JitterParam().jitter.Result(), 1.0f},
        {"MediaFloat is not the identity mapping", MediaFloat<unsigned int>(3).Result(), 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.result, c.expected) << c.fault;
}

TEST(UINTSclaleTo, ResultFollowsNotifiedChangesOnly)
{
    TimeParam time(100);
    time.value = 250; // a raw read: nothing recomputed yet
    EXPECT_FLOAT_EQ(time.Seconds(), 1.0f) << "a raw store recomputed the result";
    time.Notify(nullptr);
    EXPECT_FLOAT_EQ(time.Seconds(), 2.5f) << "Notify did not recompute";
    time.SetValue(300);
    EXPECT_FLOAT_EQ(time.Seconds(), 3.0f) << "SetValue did not recompute";
}

TEST(UINTSclaleTo, CopyRebindsItsOwnListenerAndRecomputes)
{
    // Kept on the heap so that it can be destroyed while the copy lives on. A copy that did not
    // listen to itself would stay at 100 * 0.02 = 2.0 after SetValue(50) instead of dropping to
    // 1.0.
    auto original = std::make_unique<MediaSpeedParam>(100);
    original->SetMapping(0.02f, 0.0f);
    original->Advance(1.0f);
    original->Advance(1.1f);
    MediaSpeedParam copy(*original);
    EXPECT_FLOAT_EQ(copy.Result(), 2.0f) << "scale not copied or result not recomputed";
    EXPECT_EQ(copy.ListenerCount(), 2u) << "the copy has other listeners than undo and itself";
    EXPECT_FLOAT_EQ(copy.LastTime(), 1.1f) << "the clock state was not copied";
    EXPECT_FLOAT_EQ(copy.Total(), original->Total());
    original.reset();
    copy.SetValue(50);
    EXPECT_FLOAT_EQ(copy.Result(), 1.0f) << "the copy listens to the original, not itself";
}

TEST(MediaSpeedParam, AdvanceClampsTheStepAndRestartsABackwardsClock)
{
    // The elapsed time is limited to 0.2 s first and multiplied by the result afterwards: raw 50
    // at scale 0.01 gives 0.2 * 0.5 = 0.1, while clamping last would turn 2.5 into 0.2. A clock
    // that runs backwards yields no step, but its time is adopted. A NaN time is not adopted,
    // since each later difference from it would be NaN too.
    const struct
    {
        const char* fault;
        unsigned int raw;
        float scale;
        float firstTime;
        float now;
        float step;
        float lastTime;
    } cases[] = {
        {"an ordinary step", 1, 1.0f, 1.0f, 1.1f, 0.1f, 1.1f},
        {"a 5 s jump is not clamped to 0.2 s", 1, 1.0f, 1.0f, 6.0f, 0.2f, 6.0f},
        {"the clamp is not applied before the factor", 50, 0.01f, 1.0f, 6.0f, 0.1f, 6.0f},
        {"a clock from 10 back to 3 stepped", 1, 1.0f, 10.0f, 3.0f, 0.0f, 3.0f},
        {"a NaN time spread into the clock", 1, 1.0f, 10.0f, NAN, 0.0f, 10.0f},
    };
    for (const auto& c : cases)
    {
        MediaSpeedParam speed(c.raw);
        speed.SetMapping(c.scale, 0.0f);
        speed.Advance(c.firstTime);
        // Read after the first Advance, so that whatever this call added stays out of the
        // comparison.
        const float totalBefore = speed.Total();
        EXPECT_NEAR(speed.Advance(c.now), c.step, 1e-6f) << c.fault;
        EXPECT_FLOAT_EQ(speed.LastTime(), c.lastTime) << c.fault;
        EXPECT_NEAR(speed.Total(), totalBefore + c.step, 1e-6f) << c.fault;
    }
}

TEST(MediaSpeedParam, CopyMappingAndClockTakesTheWholeClockAndTellsEveryone)
{
    MediaSpeedParam source(250);
    source.SetMapping(0.01f, 0.5f);
    source.Advance(3.0f);
    source.Advance(3.1f);
    MediaSpeedParam target(250); // the same raw value: a plain SetValue would tell nobody
    CountingListener listener;
    target.AppendListener(&listener);

    target.CopyMappingAndClock(source);
    // 250 * 0.01 + 0.5 = 3.0, so both the scale and the offset must have arrived.
    EXPECT_FLOAT_EQ(target.Result(), 3.0f) << "mapping not taken or result not recomputed";
    EXPECT_FLOAT_EQ(target.Scale(), 0.01f);
    EXPECT_FLOAT_EQ(target.Offset(), 0.5f);
    EXPECT_FLOAT_EQ(target.Step(), source.Step()) << "the step was not copied";
    EXPECT_FLOAT_EQ(target.Total(), source.Total()) << "the running total was not copied";
    EXPECT_FLOAT_EQ(target.LastTime(), 3.1f) << "the last time was not copied";
    EXPECT_EQ(listener.calls, 1) << "an unchanged raw value must still be announced";
    EXPECT_NEAR(target.Advance(3.2f), 0.1f * 3.0f, 1e-5f) << "the copied clock does not run on";
    // The listener is declared after the target and is destroyed before it, so it has to leave the
    // target's list here.
    target.RemoveListener(&listener);
}

TEST(TimeRange, PickSecondsStaysInTheRange)
{
    // Equal or inverted bounds yield the minimum. For the full range, maximum - minimum + 1 wraps
    // to 0 in 32 bits and cannot serve as a divisor; the offset drawn there is at most 32767
    // hundredths.
    const struct
    {
        const char* fault;
        unsigned int minimum;
        unsigned int maximum;
        float low;
        float high;
    } cases[] = {
        {"an empty range is not its one value", 150, 150, 1.5f, 1.5f},
        {"an inverted range did not take the minimum", 300, 100, 3.0f, 3.0f},
        {"the full 32-bit range divided by zero or left it", 0, 0xFFFFFFFFu, 0.0f, 327.67f},
        {"a small range left its bounds", 100, 102, 1.0f, 1.02f},
    };
    for (const auto& c : cases)
    {
        TimeRange range(c.minimum, c.maximum);
        QuorrixSeedRandom(7);
        for (int i = 0; i < 200; ++i)
        {
            const float seconds = range.PickSeconds();
            EXPECT_GE(seconds, c.low - 1e-5f) << c.fault;
            EXPECT_LE(seconds, c.high + 1e-5f) << c.fault;
        }
    }
}

TEST(TimeRange, PickSecondsReachesEveryValueAndDrawsOnlyForARange)
{
    TimeRange range(100, 102);
    std::set<long> seen;
    QuorrixSeedRandom(3);
    for (int i = 0; i < 100; ++i)
        seen.insert(std::lround(range.PickSeconds() * 100.0f));
    EXPECT_EQ(seen, (std::set<long>{100, 101, 102})) << "an end of the range is never drawn";

    TimeRange fixed(300, 100);
    // Seeding twice with 11 replays the same sequence, so the number after PickSeconds equals the
    // first one only if the inverted range drew nothing.
    QuorrixSeedRandom(11);
    const int expectedNext = QuorrixRand();
    QuorrixSeedRandom(11);
    fixed.PickSeconds();
    EXPECT_EQ(QuorrixRand(), expectedNext) << "a range without a span consumed a draw";
}
