/*
 * Checks how AdvanceFrame and RetreatFrame move a FrameClock, a frame index paired with the time
 * of its last change, through a list of frame durations in seconds. ExpectSteps feeds one clock a
 * series of times, so a row starts from the state the row before it left, while the edge cases set
 * up a clock of their own. A call moves one frame at most, and the clock takes the call's time
 * only on a change of frame or when time runs backwards.
 */
#include "document/objects/FrameSequence.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// One step of a sequence's clock to a time, and where it must leave the clock.
struct FrameStep
{
    const char* fault;
    float t;
    uint32_t index;
    // Time of the last change or reset, not of the step: it stays at 0.6 while t goes on to 1.5.
    float clock;
};

using StepFrame = void (*)(const std::vector<float>&, float, FrameClock&);

// Steps one clock, from its start, through the times one after another.
void ExpectSteps(StepFrame step, const std::vector<float>& durations,
                 std::initializer_list<FrameStep> steps)
{
    // The first rows rely on a default clock standing at frame 0 and time 0.
    FrameClock state;
    for (const auto& s : steps)
    {
        step(durations, s.t, state);
        EXPECT_EQ(state.index, s.index) << s.fault;
        EXPECT_FLOAT_EQ(state.clock, s.clock) << s.fault;
    }
}
} // namespace

TEST(AdvanceFrame, ChangesOneFrameWhenTheCurrentOneHasBeenShownLongEnough)
{
    // The last row wraps because 1.7 - 0.6 = 1.1 s exceeds frame 1's 1.0 s.
    ExpectSteps(AdvanceFrame, {0.5f, 1.0f},
                {
                    {"0.4 s is within frame 0's 0.5 s", 0.4f, 0, 0.0f},
                    {"0.6 s: frame 1, the clock at the change", 0.6f, 1, 0.6f},
                    {"1.5 s: frame 1 has had 0.9 of its 1.0 s", 1.5f, 1, 0.6f},
                    {"1.7 s: frame 1 is over, back to frame 0", 1.7f, 0, 1.7f},
                });
}

TEST(AdvanceFrame, EdgeCases)
{
    // FrameClock values here give the time first and the index second, the reverse of FrameStep's
    // last two fields.
    const struct
    {
        const char* fault;
        std::vector<float> durations;
        FrameClock start;
        float t;
        FrameClock expected;
    } cases[] = {
        {"time going backwards resets the clock and keeps the frame",
         {0.5f, 1.0f},
         {2.0f, 1},
         1.0f,
         {1.0f, 1}},
        {"exactly the duration is not yet strictly longer", {0.5f}, {0.0f, 0}, 0.5f, {0.0f, 0}},
        {"a long gap still changes one frame only",
         {0.1f, 0.1f, 0.1f},
         {0.0f, 0},
         10.0f,
         {10.0f, 1}},
        {"no durations: the frame stays", {}, {0.0f, 3}, 5.0f, {0.0f, 3}},
        {"an index past the durations must not read past them",
         {0.5f, 1.0f},
         {0.0f, 7},
         0.1f,
         {0.0f, 0}},
    };
    for (const auto& c : cases)
    {
        FrameClock state = c.start;
        AdvanceFrame(c.durations, c.t, state);
        EXPECT_EQ(state.index, c.expected.index) << c.fault;
        EXPECT_FLOAT_EQ(state.clock, c.expected.clock) << c.fault;
    }
}

TEST(RetreatFrame, StepsToThePreviousFrameAndWrapsToTheLast)
{
    // Elapsed time counts from the last change: 0.9 - 0.6 = 0.3 s exceeds frame 2's 0.2 s, and 2.0
    // - 0.5 = 1.5 s exceeds frame 1's 1.0 s.
    ExpectSteps(RetreatFrame, {0.5f, 1.0f, 0.2f},
                {
                    {"0.4 s is within frame 0's 0.5 s", 0.4f, 0, 0.0f},
                    {"0.6 s: back from the first frame to the last", 0.6f, 2, 0.6f},
                    {"0.7 s: frame 2 has had 0.1 of its 0.2 s", 0.7f, 2, 0.6f},
                    {"0.9 s: frame 2 is over, on to frame 1", 0.9f, 1, 0.9f},
                    {"0.5 s: time went backwards, the clock restarts on frame 1", 0.5f, 1, 0.5f},
                    {"2.0 s: a long gap moves one frame only", 2.0f, 0, 2.0f},
                });
}

TEST(RetreatFrame, EdgeCases)
{
    FrameClock none{0.0f, 3};
    RetreatFrame({}, 5.0f, none);
    EXPECT_EQ(none.index, 3u) << "no durations: the frame stays";

    FrameClock past{0.0f, 7};
    // Index 7 becomes 0, 0.6 s outlasts frame 0's 0.5 s, and the step back from 0 wraps to 1.
    RetreatFrame({0.5f, 1.0f}, 0.6f, past);
    EXPECT_EQ(past.index, 1u) << "an index past the durations starts again at 0, then steps back";
}
