/*
 * Checks how a window that fades in and out is evaluated, and how a set of such windows is kept
 * and searched. WindowStateAt turns a window and a position into a phase and an intensity,
 * TimeWindowSet::Insert decides which windows stay, and FindAt picks the one for a position. Each
 * test runs a table whose fault text is printed on failure. Windows are spelled start, end,
 * fade-in end, fade-out start.
 */
#include "document/timelines/TimeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Keeps the set's own iteration order, so a comparison checks both which windows stayed and how
// they are sorted.
std::vector<float> Starts(const TimeWindowSet& set)
{
    std::vector<float> starts;
    for (const TimeWindow& window : set)
        starts.push_back(window.start);
    return starts;
}
} // namespace

TEST(TimeWindow, StateAtPositionIncludesBothEnds)
{
    // Fade-in runs from 2 to 3 and fade-out from 5 to 6. Phase 0 is shown, 1 hidden, 2 fading in,
    // 3 fading out; at 5.5 the intensity is (6 - 5.5) / (6 - 5) = 0.5.
    const TimeWindow window{2.0f, 6.0f, 3.0f, 5.0f};
    const struct
    {
        const char* fault;
        float position;
        int phase;
        float intensity;
    } cases[] = {
        {"before the start must be hidden", 1.5f, 1, 0.0f},
        {"the start itself must fade in from 0, not be hidden", 2.0f, 2, 0.0f},
        {"half way through the fade-in", 2.5f, 2, 0.5f},
        {"the fade-in end must already be shown", 3.0f, 0, 1.0f},
        {"between the fades", 4.0f, 0, 1.0f},
        {"the fade-out start must already fade out", 5.0f, 3, 1.0f},
        {"half way through the fade-out", 5.5f, 3, 0.5f},
        {"the end itself must fade out to 0, not be hidden", 6.0f, 3, 0.0f},
        {"after the end must be hidden", 6.5f, 1, 0.0f},
    };
    for (const auto& c : cases)
    {
        const TimeLineState state = WindowStateAt(window, c.position);
        EXPECT_EQ(state.phase, c.phase) << c.fault;
        EXPECT_FLOAT_EQ(state.intensity, c.intensity) << c.fault;
    }
}

TEST(TimeWindow, DegenerateFadesGiveNoNaN)
{
    // Fade bounds outside the window still set the slope: fade-out start 0 and end 6 give (6 - 2)
    // / (6 - 0) = 2/3 at position 2. When both fades are empty, fade-out wins.
    const struct
    {
        const char* fault;
        TimeWindow window;
        float position;
        int phase;
        float intensity;
    } cases[] = {
        {"fade-out start equal to the end divides 0 by 0", {2, 6, 3, 6}, 6.0f, 3, 0.0f},
        {"a window of one instant with both fades empty", {4, 4, 4, 4}, 4.0f, 3, 0.0f},
        {"fade-out start after the end", {2, 6, 3, 9}, 6.0f, 0, 1.0f},
        {"fade-in end before the start", {2, 6, 1, 5}, 2.0f, 0, 1.0f},
        {"fade-out start before the start", {2, 6, 1, 0}, 2.0f, 3, 2.0f / 3.0f},
        {"fade-in end beyond the end", {2, 6, 8, 9}, 5.0f, 2, 0.5f},
    };
    for (const auto& c : cases)
    {
        const TimeLineState state = WindowStateAt(c.window, c.position);
        EXPECT_EQ(state.phase, c.phase) << c.fault;
        EXPECT_FALSE(std::isnan(state.intensity)) << c.fault;
        EXPECT_GE(state.intensity, 0.0f) << c.fault;
        EXPECT_LE(state.intensity, 1.0f) << c.fault;
        EXPECT_FLOAT_EQ(state.intensity, c.intensity) << c.fault;
    }
}

TEST(TimeWindowSet, KeepsTheFirstOfWindowsThatMeetOrOverlap)
{
    // Insertion order decides which window stays, not length or start. A refused window must not
    // disturb later ones: after {5, 3} or a NaN, {1, 2} still goes in.
    const struct
    {
        const char* fault;
        std::vector<TimeWindow> inserted;
        std::vector<float> keptStarts;
    } cases[] = {
        {"windows meeting at one point count as one",
         {{1, 3, 1.5f, 2.5f}, {3, 5, 3.5f, 4.5f}},
         {1}},
        {"an overlapping later window must be dropped", {{1, 4, 2, 3}, {2, 6, 3, 5}}, {1}},
        {"a window inside another must be dropped", {{1, 9, 2, 8}, {3, 4, 3, 4}}, {1}},
        {"a window around another must be dropped", {{3, 4, 3, 4}, {1, 9, 2, 8}}, {3}},
        {"disjoint windows are kept in time order",
         {{6, 8, 6, 8}, {1, 3, 1, 3}, {4, 5, 4, 5}},
         {1, 4, 6}},
        {"an end before the start has no place in the order", {{5, 3, 4, 4}, {1, 2, 1, 2}}, {1}},
        {"a NaN time has no place in the order",
         {{kNaN, 3, 1, 2}, {1, kNaN, 1, 2}, {1, 2, 1, 2}},
         {1}},
    };
    for (const auto& c : cases)
    {
        TimeWindowSet set;
        for (const TimeWindow& window : c.inserted)
            set.Insert(window);
        EXPECT_EQ(Starts(set), c.keptStarts) << c.fault;
    }
}

TEST(TimeWindowSet, FindsTheNextWindowUpToTheLookAhead)
{
    TimeWindowSet set;
    set.Insert({2, 6, 3, 5});
    set.Insert({10, 12, 11, 11});
    const struct
    {
        const char* fault;
        float position;
        float foundStart; // 0: none
    } cases[] = {
        {"three seconds ahead is still found", -1.0f, 2},
        {"more than three seconds ahead is not", -1.5f, 0},
        {"inside the first window", 4.0f, 2},
        {"the end belongs to the window", 6.0f, 2},
        {"the gap finds the next window within reach", 7.0f, 10},
        {"the gap finds nothing out of reach", 6.5f, 0},
        {"after the last window there is none", 12.5f, 0},
    };
    for (const auto& c : cases)
    {
        // The reach is inclusive: -1 + 3 = 2 touches the first start, while 6.5 + 3 = 9.5 falls
        // short of 10.
        const TimeWindow* found = set.FindAt(c.position, 3.0f);
        // Zero can stand for none because neither window starts at 0.
        const float foundStart = found ? found->start : 0.0f;
        EXPECT_EQ(foundStart, c.foundStart) << c.fault;
    }
}
