/*
 * Checks how a path of points becomes a list of curve samples and how a cursor travels along them.
 * Adding points also gives them handles; a rebuild then turns points and handles into records with
 * position, tangent and length. Cursors and the segment visitor walk those records, so the tests
 * add points first, rebuild second and walk last. The paths run along the axes or collapse to one
 * spot, so lengths and directions can be worked out by hand.
 */
#include "document/paths/SplinePath.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
DX_SmartPnt At(float x, float y, float z = 0)
{
    return DX_SmartPnt(D3DXVECTOR3(x, y, z));
}

// Compares one component at a time within 1e-5, so a failure names the axis that is off.
void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
} // namespace

TEST(SplinePath, AddedPointsGetMirroredHandles)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    ExpectVectorNear(path.GetPoint(0)->SecondHandle().value, {0, 0, 0}, "a first point has none");
    path.AddPoint(At(3, 0), nullptr);
    // Handles are offsets from their own point, not positions. The points lie 3 apart and the
    // factor is 0.33, hence 0.99 and not 1.
    ExpectVectorNear(path.GetPoint(1)->SecondHandle().value, {-0.99f, 0, 0},
                     "incoming: a third of the way back");
    ExpectVectorNear(path.GetPoint(0)->FirstHandle().value, {0.99f, 0, 0},
                     "the first point's outgoing handle points at the new one");

    path.AddPoint(At(3, 3), nullptr);
    ExpectVectorNear(path.GetPoint(2)->SecondHandle().value, {0, -0.99f, 0}, "third incoming");
    // This is the incoming handle {-0.99, 0, 0} with its sign turned, so it still points along +x
    // although the next point lies toward +y.
    ExpectVectorNear(path.GetPoint(1)->FirstHandle().value, {0.99f, 0, 0},
                     "the middle point's handles are mirrored");
}

TEST(SplinePath, SegmentsOfTwoAndThreePoints)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    path.AddPoint(At(3, 0), nullptr);
    path.RebuildSamples();
    // 20 steps between the two points plus the record at the start make 21.
    ASSERT_EQ(path.Segments().size(), 21u);
    EXPECT_NEAR(path.TotalLength(), 3.0f, 1e-5f);
    for (const SplineSegment& s : path.Segments())
    {
        EXPECT_EQ(s.position.y, 0.0f) << "along the x axis";
        ExpectVectorNear(s.tangent, {1, 0, 0}, "unit tangent");
    }
    const float sum = std::accumulate(path.Segments().begin(), path.Segments().end(), 0.0f,
                                      [](float a, const SplineSegment& s) { return a + s.length; });
    EXPECT_NEAR(sum, 3.0f, 1e-5f);

    path.AddPoint(At(3, 3), nullptr);
    path.RebuildSegments();
    // The second stretch adds 20 records to the 21. Recording the joint for both stretches would
    // give 42 and move the records after index 20.
    EXPECT_EQ(path.Segments().size(), 41u) << "the joint is sampled once";
    ExpectVectorNear(path.Segments()[20].position, {3, 0, 0}, "the joint");
    ExpectVectorNear(path.Segments().back().position, {3, 3, 0}, "the end");
}

TEST(SplinePath, RebuildStartsFromScratch)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    path.AddPoint(At(3, 0), nullptr);
    path.RebuildSegments();
    path.RebuildSegments();
    EXPECT_EQ(path.Segments().size(), 21u) << "rebuilding twice must not append";
    EXPECT_NEAR(path.TotalLength(), 3.0f, 1e-5f);
    // One point is left, so the rebuild has to drop the 21 old records and the old length.
    path.RemovePoint(1);
    path.RebuildSegments();
    EXPECT_TRUE(path.Segments().empty()) << "one point has no segments";
    EXPECT_EQ(path.TotalLength(), 0.0f);
}

TEST(SplinePath, CursorsWalkTheSegments)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    path.AddPoint(At(3, 0), nullptr);
    path.RebuildSegments();
    const QN_SafePtr<PathCursor> cursor = path.CreateCursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->SegmentIndex(), 0);
    EXPECT_EQ(cursor->Travelled(), 0.0f);
    D3DXVECTOR3 point, direction;
    EXPECT_TRUE(cursor->Advance(1.5f, 2, &point, &direction));
    ExpectVectorNear(point, {1.5f, -2, 0}, "an offset of 2 heading +x lies 2 toward -y");
    // The cursor stands at 1.5 of 3.0, so a step of 10 runs out. The result is false, yet the
    // outputs are still written with the end point.
    EXPECT_FALSE(cursor->Advance(10, 2, &point, &direction)) << "past the end";
    ExpectVectorNear(point, {3, 0, 0}, "the last record, without the offset");
}

TEST(SplinePath, ARewoundCursorWalksAgainFromTheStart)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    path.AddPoint(At(3, 0), nullptr);
    path.AddPoint(At(3, 3), nullptr);
    path.RebuildSegments();
    const QN_SafePtr<PathCursor> cursor = path.CreateCursor();
    D3DXVECTOR3 point, direction;
    ASSERT_FALSE(cursor->Advance(100, 0, &point, &direction)) << "run to the end";
    cursor->Rewind();
    EXPECT_EQ(cursor->SegmentIndex(), 0);
    EXPECT_EQ(cursor->Travelled(), 0.0f);
    // A step of 0 reports the current position, which shows where the rewind put the cursor.
    EXPECT_TRUE(cursor->Advance(0, 0, &point, &direction));
    ExpectVectorNear(point, {0, 0, 0}, "the first point again");
    EXPECT_TRUE(cursor->Advance(1, 0, &point, &direction));
    EXPECT_NEAR(point.x, 1.0f, 1e-3f) << "walked on from the start";
}

TEST(SplinePath, DegeneratePathsGiveNoSegmentsAndSafeCursors)
{
    SplinePath empty;
    empty.RebuildSegments();
    // Marker values that no path here produces, so an untouched output can be told from a written
    // one.
    D3DXVECTOR3 point(5, 5, 5), direction(5, 5, 5);
    EXPECT_FALSE(empty.CreateCursor()->Advance(1, 0, &point, &direction));
    ExpectVectorNear(point, {5, 5, 5}, "a cursor on no records leaves its outputs");

    SplinePath same;
    same.AddPoint(At(2, 2), nullptr);
    same.AddPoint(At(2, 2), nullptr);
    same.RebuildSegments();
    // Coinciding points still give the full 21 records; it is their lengths that vanish, so the
    // cursor below finds nothing to use up its distance on.
    EXPECT_EQ(same.Segments().size(), 21u);
    EXPECT_NEAR(same.TotalLength(), 0.0f, 1e-5f) << "only the curve's rounding";
    EXPECT_FALSE(same.CreateCursor()->Advance(1, 0, &point, &direction))
        << "zero-length steps are passed over";
    ExpectVectorNear(point, {2, 2, 0}, "the end of a path of coinciding points");
}

TEST(SplinePath, ForEachSegmentVisitsTheRecords)
{
    SplinePath path;
    path.AddPoint(At(0, 0), nullptr);
    path.AddPoint(At(3, 0), nullptr);
    path.RebuildSegments();
    int pairs = 0;
    float lastEnd = -1;
    // 21 records form 20 neighbouring pairs. The strict comparison requires them to arrive in path
    // order with no pair repeating a position.
    path.ForEachSegment([&](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        ++pairs;
        EXPECT_LT(a.x, b.x);
        lastEnd = b.x;
    });
    EXPECT_EQ(pairs, 20);
    EXPECT_NEAR(lastEnd, 3.0f, 1e-5f);
}
