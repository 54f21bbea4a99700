/*
 * Checks a cubic spline against hand-solved values, then the path sampling that relies on it.
 * Build either accepts at least three points with matching x and y counts or leaves the spline
 * empty, and Evaluate answers NaN while it is empty. BuildPathSamples replaces the contents of its
 * output vector: smooth paths of three or more points become evenly stepped spline samples, and
 * other paths are copied as they are.
 */
#include "document/paths/NaturalCubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NaturalCubicSpline, ThroughThreePointsGivesTheKnownCurve)
{
    // The numbers fit y + b*dx + c/2*dx^2 + d/6*dx^3, with dx measured from the segment's
    // right-hand node. At x = 0.5, dx is -0.5 from node 1: 1 - 0.1 - 0.3 + 0.05 = 0.65.
    NaturalCubicSpline spline;
    ASSERT_TRUE(spline.Build({0, 1, 2}, {0, 1, 0}));
    // Hand-solved: c = 0, -2.4, -2.4; b1 = 0.2, b2 = -2.2; d1 = -2.4, d2 = 0.
    const struct
    {
        const char* fault;
        double x, expected;
    } cases[] = {
        {"first segment, picked by bisection", 0.5, 0.65},
        {"second segment", 1.5, 0.8},
        {"left of the start node 1's polynomial extends the first segment", -1, -1.0},
        {"right of the end, node 2's polynomial extends", 3, -2.2 - 1.2},
        {"the nodes themselves", 0, 0.0},
        {"the middle node", 1, 1.0},
        {"the last node", 2, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(spline.Evaluate(c.x), c.expected, 1e-12) << c.fault;
}

TEST(NaturalCubicSpline, RefusesTooFewPointsAndIsNaNUnbuilt)
{
    NaturalCubicSpline spline;
    EXPECT_TRUE(std::isnan(spline.Evaluate(0.5))) << "never built";
    EXPECT_FALSE(spline.Build({0, 1}, {0, 1})) << "two points do not make the system";
    EXPECT_TRUE(std::isnan(spline.Evaluate(0.5))) << "a refused build leaves it empty";
    EXPECT_FALSE(spline.Build({0, 1, 2}, {0, 1})) << "one y missing would be read past the end";
    // A valid curve has to exist first, so that the refused build after it can show that the old
    // coefficients are dropped.
    ASSERT_TRUE(spline.Build({0, 1, 2}, {0, 1, 0}));
    EXPECT_FALSE(spline.Build({}, {}));
    EXPECT_TRUE(std::isnan(spline.Evaluate(0.5))) << "a refused rebuild clears the old curve";
}

TEST(PathSamples, SmoothPathsOfThreeOrMorePointsAreSampled)
{
    const std::vector<D3DXVECTOR3> points = {{0, 0, 5}, {10, 10, 5}, {20, 0, 5}};
    // The stale entry must disappear; appending to it would give 102 samples.
    std::vector<D3DXVECTOR3> samples = {{99, 99, 99}};
    BuildPathSamples(points, true, samples);
    // Two intervals of 50 steps plus the starting point make 101. The assertion stops the test
    // before a shorter vector could be indexed at 25 below.
    ASSERT_EQ(samples.size(), 101u) << "t = 0, 0.02, ..., 2.0";
    EXPECT_FLOAT_EQ(samples.front().x, 0);
    EXPECT_FLOAT_EQ(samples.front().y, 0);
    EXPECT_NEAR(samples.back().x, 20, 1e-4) << "a summed step drifts past t = 2 and drops the end";
    EXPECT_NEAR(samples.back().y, 0, 1e-4);
    // t = 0.5: the x spline is linear (0, 10, 20), the y spline is the curve above scaled by 10.
    EXPECT_NEAR(samples[25].x, 5, 1e-4);
    // Sample 25 is t = 25 * 0.02 = 0.5, where the unit curve gives 0.65, hence 6.5 at ten times
    // the height.
    EXPECT_NEAR(samples[25].y, 6.5, 1e-4);
    for (const D3DXVECTOR3& s : samples)
        EXPECT_EQ(s.z, 0.0f) << "the points' z is not used";
}

TEST(PathSamples, OtherPathsCopyThePoints)
{
    const struct
    {
        const char* fault;
        std::vector<D3DXVECTOR3> points;
        bool smooth;
    } cases[] = {
        {"a smooth path of two points has no spline", {{0, 0, 1}, {3, 4, 2}}, true},
        {"a smooth path of one point", {{7, 8, 9}}, true},
        {"a smooth empty path", {}, true},
        {"a plain path keeps z", {{0, 0, 1}, {3, 4, 2}, {5, 5, 5}}, false},
    };
    for (const auto& c : cases)
    {
        std::vector<D3DXVECTOR3> samples = {{99, 99, 99}};
        BuildPathSamples(c.points, c.smooth, samples);
        // The comparison covers the whole vector, so the stale entry must be gone and z must
        // survive, unlike on the spline route.
        EXPECT_EQ(samples, c.points) << c.fault;
    }
}
