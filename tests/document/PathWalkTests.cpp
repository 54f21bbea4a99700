/*
 * Checks a walk that runs back and forth along a list of samples. WalkPingPong takes the distance
 * stored in a PathWalkState, uses up whole steps, turns at either end, and writes the point
 * reached; index, direction and leftover distance stay in the state for the next call. Callers
 * therefore move on by adding to the distance. The later tests cover input on which a plain
 * step-by-step loop would not end, and states that do not fit their samples.
 */
#include "document/paths/PathWalk.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST(PathWalk, TurnsAtBothEndsCarryingTheSurplus)
{
    const std::vector<D3DXVECTOR3> samples = {{0, 0, 0}, {10, 0, 0}};
    PathWalkState state;
    // 25 is 10 out, 10 back and 5 out again. Only whole steps are used up, so the 5 stays in
    // state.distance, measured from sample state.index in the walking direction.
    state.distance = 25;
    D3DXVECTOR3 point;
    EXPECT_TRUE(WalkPingPong(state, samples, &point));
    ExpectVectorNear(point, {5, 0, 0}, "0 -> 10 -> 0 -> 5");
    EXPECT_TRUE(state.forward) << "forward again after two turns";
    EXPECT_EQ(state.index, 0);
    EXPECT_FLOAT_EQ(state.distance, 5);
    ExpectVectorNear(state.direction, {1, 0, 0}, "unit direction of the current step");
}

TEST(PathWalk, WalksBackwardOverMiddleSamples)
{
    const std::vector<D3DXVECTOR3> samples = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    PathWalkState state;
    state.distance = 25; // 10 along x, 10 up, turn, 5 back down
    D3DXVECTOR3 point;
    EXPECT_TRUE(WalkPingPong(state, samples, &point));
    ExpectVectorNear(point, {10, 5, 0}, "walking back from the last sample");
    EXPECT_FALSE(state.forward);
    ExpectVectorNear(state.direction, {0, -1, 0}, "heading back down");

    // The 5 left by the first call is still in the state, so 15 now remain from sample 2;
    // assigning 10 instead of adding it would lose that 5.
    state.distance += 10; // 5 more down to sample 1, then 5 back along x
    EXPECT_TRUE(WalkPingPong(state, samples, &point));
    ExpectVectorNear(point, {5, 0, 0}, "passes sample 1 without turning");
    EXPECT_FALSE(state.forward);
}

TEST(PathWalk, DegenerateSamplesReturnTheSingleOrFirstPoint)
{
    // A walk can stop only when the remaining distance is less than the next step. Steps of length
    // 0 do not reduce it, and subtraction does not bring NaN or infinity down, so these rows
    // expect the first sample instead.
    const struct
    {
        const char* fault;
        std::vector<D3DXVECTOR3> samples;
        float distance;
        D3DXVECTOR3 point;
        bool walked;
    } cases[] = {
        {"no samples: the origin, nothing indexed", {}, 3, {0, 0, 0}, false},
        {"one sample would index past the end", {{4, 5, 6}}, 3, {4, 5, 6}, true},
        {"all samples equal would loop forever",
         {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
         3,
         {2, 2, 2},
         true},
        {"a NaN distance would never be consumed",
         {{0, 0, 0}, {1, 0, 0}},
         std::numeric_limits<float>::quiet_NaN(),
         {0, 0, 0},
         true},
        {"an infinite distance would never be consumed",
         {{0, 0, 0}, {1, 0, 0}},
         std::numeric_limits<float>::infinity(),
         {0, 0, 0},
         true},
    };
    for (const auto& c : cases)
    {
        PathWalkState state;
        state.distance = c.distance;
        // The 9s show that the point is written in each row, the one that returns false included.
        D3DXVECTOR3 point(9, 9, 9);
        EXPECT_EQ(WalkPingPong(state, c.samples, &point), c.walked) << c.fault;
        ExpectVectorNear(point, c.point, c.fault);
    }
}

TEST(PathWalk, HugeDistancesFinishAndKeepThePhase)
{
    const std::vector<D3DXVECTOR3> samples = {{0, 0, 0}, {10, 0, 0}};
    PathWalkState state;
    // A round trip is 20, so this is 1310725, well below 2^24, up to which a float holds every
    // integer. Taking out the whole trips leaves 5.
    state.distance = 20.0f * 65536.0f + 5.0f; // 65536 round trips and 5, exact in a float
    D3DXVECTOR3 point;
    EXPECT_TRUE(WalkPingPong(state, samples, &point));
    ExpectVectorNear(point, {5, 0, 0}, "whole round trips change nothing");
    EXPECT_TRUE(state.forward);

    // Subtracting 10 from 1e30 changes nothing in a float: step by step this never ends.
    state = PathWalkState();
    state.distance = 1e30f;
    EXPECT_TRUE(WalkPingPong(state, samples, &point));
    // Neighbouring floats near 1e30 lie much further apart than one round trip, so the test asks
    // only for a point within the samples and not for a certain one.
    EXPECT_GE(point.x, 0.0f);
    EXPECT_LE(point.x, 10.0f);
    EXPECT_LT(state.distance, 10.0f) << "the surplus is what is left of the last round trip";
}

TEST(PathWalk, RecoversFromAStateBeyondItsSamples)
{
    const std::vector<D3DXVECTOR3> samples = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    // With 2 to go, turning back from sample 2 gives 20 - 2 = 18, and turning forward from sample
    // 0 gives 2. The reset rows expect 0 and not 2, because the stored distance was measured from
    // a sample that does not exist and is dropped with the index.
    const struct
    {
        const char* fault;
        int32_t index;
        bool forward;
        D3DXVECTOR3 point;
    } cases[] = {
        {"index past the end resets the walk, distance included", 7, true, {0, 0, 0}},
        {"negative index resets the walk", -1, false, {0, 0, 0}},
        {"forward at the last sample turns back", 2, true, {18, 0, 0}},
        {"backward at the first sample turns forward", 0, false, {2, 0, 0}},
    };
    for (const auto& c : cases)
    {
        PathWalkState state;
        state.index = c.index;
        state.forward = c.forward;
        state.distance = 2;
        D3DXVECTOR3 point;
        EXPECT_TRUE(WalkPingPong(state, samples, &point)) << c.fault;
        ExpectVectorNear(point, c.point, c.fault);
    }
}
