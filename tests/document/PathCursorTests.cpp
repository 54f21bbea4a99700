/*
 * Checks the chain from Bezier control points to a moving position. SampleCubicBezier appends
 * positions and tangents, BuildSplineSegments turns them into records holding a point, a
 * normalised tangent and the length to the next record, and PathCursor walks those records by
 * distance. StraightPath runs the first two steps, so the cursor tests can state expected points
 * as plain x values. A cursor keeps its progress between calls to Advance and looks at the
 * caller's vector rather than a copy, so the path must outlive it, and short, flat and shrinking
 * paths are covered too.
 */
#include "document/paths/PathCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A straight path from the origin along +x, as two points with handles +-0.99 make it.
std::vector<SplineSegment> StraightPath(float x3)
{
    std::vector<D3DXVECTOR3> positions, tangents;
    // The inner points sit near one and two thirds of the length, so even steps of u cover nearly
    // even distances and the tangent does not vanish at the ends.
    const D3DXVECTOR3 control[4] = {{0, 0, 0}, {0.33f * x3, 0, 0}, {0.67f * x3, 0, 0}, {x3, 0, 0}};
    SampleCubicBezier(control, positions, tangents);
    std::vector<SplineSegment> segments;
    BuildSplineSegments(positions, tangents, segments);
    return segments;
}
} // namespace

TEST(SplineSegments, OneCurveGivesTwentyOneRecordsSummingToItsLength)
{
    std::vector<D3DXVECTOR3> positions, tangents;
    const D3DXVECTOR3 control[4] = {{0, 0, 0}, {0.99f, 0, 0}, {2.01f, 0, 0}, {3, 0, 0}};
    SampleCubicBezier(control, positions, tangents);
    std::vector<SplineSegment> segments;
    const float total = BuildSplineSegments(positions, tangents, segments);
    // Twenty steps from u = 0 to u = 1 need 21 samples, both ends included.
    ASSERT_EQ(segments.size(), 21u);
    EXPECT_NEAR(total, 3.0f, 1e-5f);
    const float sum = std::accumulate(segments.begin(), segments.end(), 0.0f,
                                      [](float s, const SplineSegment& r) { return s + r.length; });
    EXPECT_NEAR(sum, total, 1e-6f) << "the total is the sum of the record lengths";
    EXPECT_EQ(segments.back().length, 0.0f) << "the last record has no step";
    ExpectVectorNear(segments.front().position, {0, 0, 0}, "starts at B0");
    ExpectVectorNear(segments.back().position, {3, 0, 0}, "ends at B3");
    for (const SplineSegment& r : segments)
    {
        ExpectVectorNear(r.tangent, {1, 0, 0}, "tangents are unit length along +x");
        EXPECT_EQ(r.position.y, 0.0f);
    }
}

TEST(SplineSegments, JointsOfConsecutiveCurvesAreSampledOnce)
{
    std::vector<D3DXVECTOR3> positions, tangents;
    const D3DXVECTOR3 first[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const D3DXVECTOR3 second[4] = {{3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}};
    const D3DXVECTOR3 apart[4] = {{9, 9, 0}, {9, 9, 0}, {9, 9, 0}, {10, 9, 0}};
    SampleCubicBezier(first, positions, tangents);
    SampleCubicBezier(second, positions, tangents);
    // The first curve gives 21 samples and the second 20: its u = 0 sample would repeat (3, 0, 0)
    // and add a step of length 0.
    EXPECT_EQ(positions.size(), 41u) << "three points give 41 records";
    // This curve starts at (9, 9, 0) while the last position is (6, 0, 0), so all its 21 samples
    // are kept: 41 + 21 = 62.
    SampleCubicBezier(apart, positions, tangents);
    EXPECT_EQ(positions.size(), 62u)
        << "a curve that does not start at the last position keeps u = 0";
    EXPECT_EQ(tangents.size(), positions.size());
}

TEST(SplineSegments, ZeroTangentAndEmptyInputStayDefined)
{
    // The vector starts with a stale record, so the empty call has to clear the output as well as
    // return 0.
    std::vector<SplineSegment> segments = {{{1, 1, 1}, {1, 0, 0}, 5}};
    EXPECT_EQ(BuildSplineSegments({}, {}, segments), 0.0f);
    EXPECT_TRUE(segments.empty()) << "an empty path has no records";
    BuildSplineSegments({{1, 2, 3}}, {{0, 0, 0}}, segments);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_FALSE(std::isnan(segments[0].tangent.x)) << "a zero derivative must not become NaN";
}

TEST(PathCursor, AdvancesByDistanceWithALateralOffset)
{
    const std::vector<SplineSegment> path = StraightPath(10);
    // The offset is applied along the heading turned a quarter clockwise in the xy plane: heading
    // (1, 0), an offset of 2 adds (0, -2). Past the end the offset is dropped, so the overrun row
    // expects y = 0 despite its offset of 2.
    const struct
    {
        const char* fault;
        float distance, offset;
        D3DXVECTOR3 point;
        bool inside;
    } cases[] = {
        {"inside the path", 2.5f, 0, {2.5f, 0, 0}, true},
        {"an offset of 2 heading +x lies 2 toward -y", 2.5f, 2, {2.5f, -2, 0}, true},
        {"a negative offset lies toward +y", 7, -1, {7, 1, 0}, true},
        {"overrun returns false and the last record", 25, 2, {10, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        // A fresh cursor for each row keeps distances from adding up across rows. The 99s show
        // that both outputs are written even when Advance returns false.
        PathCursor cursor(path);
        D3DXVECTOR3 point(99, 99, 99), direction(99, 99, 99);
        EXPECT_EQ(cursor.Advance(c.distance, c.offset, &point, &direction), c.inside) << c.fault;
        ExpectVectorNear(point, c.point, c.fault);
        EXPECT_GT(direction.x, 0.0f) << c.fault;
        EXPECT_NEAR(direction.y, 0.0f, 1e-6f) << c.fault;
    }
}

TEST(PathCursor, StaysAtTheEndOnceThere)
{
    const std::vector<SplineSegment> path = StraightPath(3);
    PathCursor cursor(path);
    D3DXVECTOR3 point, direction;
    EXPECT_TRUE(cursor.Advance(1, 0, &point, &direction));
    EXPECT_TRUE(cursor.Advance(1, 0, &point, &direction)) << "distances accumulate";
    ExpectVectorNear(point, {2, 0, 0}, "two steps of 1");
    // 1 + 1 + 1.5 = 3.5 passes the length of 3, so the cursor stops on the last record.
    EXPECT_FALSE(cursor.Advance(1.5f, 0, &point, &direction));
    EXPECT_FALSE(cursor.Advance(0, 0, &point, &direction)) << "no way back from the end";
    ExpectVectorNear(point, {3, 0, 0}, "the end");
    ExpectVectorNear(direction, {1, 0, 0}, "the last tangent");
}

TEST(PathCursor, DegeneratePathsNeverIndexPastTheEnd)
{
    const std::vector<SplineSegment> empty;
    const std::vector<SplineSegment> single = {{{4, 5, 6}, {0, 1, 0}, 0}};
    // Two records at one point make a path that has a step, but one of length 0; a fraction of
    // that step cannot be found by dividing by its length.
    const std::vector<SplineSegment> flat = {{{1, 1, 0}, {1, 0, 0}, 0}, {{1, 1, 0}, {1, 0, 0}, 0}};
    D3DXVECTOR3 point(7, 7, 7), direction(7, 7, 7);

    PathCursor onEmpty(empty);
    EXPECT_FALSE(onEmpty.Advance(1, 0, &point, &direction)) << "no records";
    ExpectVectorNear(point, {7, 7, 7}, "nothing to report: outputs untouched");

    PathCursor onSingle(single);
    EXPECT_FALSE(onSingle.Advance(1, 0, &point, &direction));
    ExpectVectorNear(point, {4, 5, 6}, "the single record");
    ExpectVectorNear(direction, {0, 1, 0}, "its tangent");

    PathCursor onFlat(flat);
    EXPECT_FALSE(onFlat.Advance(0, 0, &point, &direction)) << "zero-length steps are passed over";
    ExpectVectorNear(point, {1, 1, 0}, "the end of a flat path");
}

TEST(PathCursor, SurvivesItsPathShrinking)
{
    std::vector<SplineSegment> path = StraightPath(10);
    PathCursor cursor(path);
    D3DXVECTOR3 point, direction;
    ASSERT_TRUE(cursor.Advance(9, 0, &point, &direction));
    // The cursor stands about 17 steps in when its vector is replaced and cut to 3 records, so the
    // stored index has to be checked against the current size on the next call.
    path = StraightPath(1);
    path.resize(3);
    EXPECT_FALSE(cursor.Advance(0, 0, &point, &direction)) << "an index past the new end";
    ExpectVectorNear(point, path.back().position, "the new last record");
}
