/*
 * Checks an editable path: a list of shared points, samples derived from it, a walk along those
 * samples and an undo history. Adding a point notifies the listeners, among them the undo control,
 * which keeps a working copy of the list. Samples are rebuilt on request, so the tests call
 * RebuildSamples after changing points and before they walk or visit segments. An undoable edit
 * calls Push first and changes the list afterwards, which makes each snapshot the state before the
 * edit.
 */
#include "document/paths/SmartPath.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
DX_SmartPnt At(float x, float y, float z = 0)
{
    return DX_SmartPnt(D3DXVECTOR3(x, y, z));
}

// The x values of a path's points, e.g. "1 2 3", to compare point lists.
template <class Path> std::string Xs(Path& path)
{
    // The cast drops fractions, so this suits whole x values only. An empty path gives an empty
    // string.
    std::string text;
    for (int32_t i = 0; i < path.PointCount(); ++i)
        text += (i ? " " : "") + std::to_string(static_cast<int>(path.GetPoint(i)->value.x));
    return text;
}
} // namespace

TEST(SmartPath, AddPointTellsEveryListenerButTheSource)
{
    // Declared before the path so that they outlive it, as the path holds pointers to them.
    CountingListener other, source;
    SmartPath<DX_SmartPnt> path;
    path.AppendListener(&other);
    path.AppendListener(&source);
    DX_SmartPnt* added = path.AddPoint(At(3, 4, 5), &source);
    ASSERT_EQ(path.PointCount(), 1);
    EXPECT_EQ(added, path.GetPoint(0));
    EXPECT_EQ(added->value, D3DXVECTOR3(3, 4, 5));
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(source.calls, 0) << "the source is skipped";
    EXPECT_EQ(path.UndoControl().Working().size(), 1u) << "the undo control listens first";

    path.RemovePoint(0);
    EXPECT_EQ(path.PointCount(), 0);
    EXPECT_EQ(other.calls, 1) << "removing a point notifies nobody";
}

// Only the position is taken from the source: the travel time becomes 5 instead of 0.5 and the
// zoom 100 instead of 400.
TEST(SmartPath, CameraPathPointsTakeTheirOwnDefaults)
{
    DX_CamPathPnt source;
    source.value = D3DXVECTOR3(1, 2, 3);
    source.TravelTime().value = 0.5f;
    source.Zoom().value = 400;
    CameraPath path;
    DX_CamPathPnt* added = path.AddPoint(source, nullptr);
    EXPECT_EQ(added->value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(added->TravelTime().value, 5.0f);
    EXPECT_EQ(added->Zoom().value, 100u);
    EXPECT_EQ(path.EditorMark(), -1);
}

TEST(SmartPath, IndicesOutsideThePathAreRefused)
{
    SmartPath<DX_SmartPnt> path;
    path.AddPoint(At(1, 0), nullptr);
    path.AddPoint(At(2, 0), nullptr);
    // Covers a negative index, the first one past two points, and one far outside.
    const int32_t outside[] = {-1, 2, 1000};
    for (int32_t index : outside)
    {
        EXPECT_EQ(path.GetPoint(index), nullptr) << index;
        path.RemovePoint(index);
        EXPECT_EQ(Xs(path), "1 2") << "removing " << index << " removes nothing";
    }
    path.RemovePoint(0);
    EXPECT_EQ(Xs(path), "2") << "later points move down";
}

TEST(SmartPath, CopiesShareThePointsButNotTheHistory)
{
    SmartPath<DX_SmartPnt> path;
    path.AddPoint(At(1, 0), nullptr);
    path.Smooth().value = 1;
    path.UndoControl().Push();
    path.WalkState().distance = 3;
    path.RebuildSamples();

    const SmartPath<DX_SmartPnt> copy(path);
    EXPECT_EQ(copy.Points()[0], path.Points()[0]) << "the same shared point";
    // The copy duplicates the lists, not the points, so moving a point through one path moves it
    // in the other as well.
    EXPECT_EQ(path.Points()[0].UseCount(), 5) << "path, copy, both working copies, one snapshot";
    EXPECT_EQ(copy.Smooth().value, 1);
    EXPECT_EQ(copy.Samples().size(), 1u);
    EXPECT_EQ(const_cast<SmartPath<DX_SmartPnt>&>(copy).WalkState().distance, 3.0f);
    EXPECT_EQ(const_cast<SmartPath<DX_SmartPnt>&>(copy).UndoControl().HistorySize(), 0u);
}

TEST(SmartPath, SamplesFollowTheSmoothFlag)
{
    // Smoothing takes effect from three points on. The z value tells which way was taken: copied
    // points keep their 7, while smoothed samples end at 0.
    const struct
    {
        const char* fault;
        int smooth;
        int points;
        size_t samples;
    } cases[] = {
        {"plain: the samples are the points", 0, 3, 3},
        {"smooth with two points copies them", 1, 2, 2},
        {"smooth with three points is sampled", 1, 3, 101},
        {"no points, no samples", 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SmartPath<DX_SmartPnt> path;
        path.Smooth().value = c.smooth;
        for (int i = 0; i < c.points; ++i)
            path.AddPoint(At(10.0f * i, i % 2 ? 10.0f : 0.0f, 7), nullptr);
        path.RebuildSamples();
        EXPECT_EQ(path.Samples().size(), c.samples) << c.fault;
        if (!path.Samples().empty())
            EXPECT_EQ(path.Samples().back().z, c.samples == 101 ? 0.0f : 7.0f) << c.fault;
    }
}

TEST(SmartPath, ForEachSegmentVisitsConsecutiveSamples)
{
    SmartPath<DX_SmartPnt> path;
    for (float x : {0.0f, 1.0f, 3.0f})
        path.AddPoint(At(x, 0), nullptr);
    path.RebuildSamples();
    std::string visited;
    path.ForEachSegment([&](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        visited += std::to_string(static_cast<int>(a.x)) + "-" +
                   std::to_string(static_cast<int>(b.x)) + " ";
    });
    // Three samples give two segments, and the uneven spacing makes a skipped or repeated sample
    // visible.
    EXPECT_EQ(visited, "0-1 1-3 ");
    EXPECT_NO_THROW(path.ForEachSegment(QVI_PathCtrlPoints::SegmentVisitor()))
        << "an empty visitor must not raise std::bad_function_call";
}

TEST(SmartPath, WalksItsSamples)
{
    SmartPath<DX_SmartPnt> path;
    // Starts away from the origin to show that the failed walk writes zeros instead of leaving the
    // output alone.
    D3DXVECTOR3 point(9, 9, 9);
    path.RebuildSamples();
    path.WalkState().distance = 4;
    EXPECT_FALSE(path.WalkPingPong(&point)) << "a path with no point";
    EXPECT_EQ(point, D3DXVECTOR3(0, 0, 0));

    path.AddPoint(At(6, 6, 6), nullptr);
    path.RebuildSamples();
    path.WalkState().distance = 4;
    EXPECT_TRUE(path.WalkPingPong(&point));
    EXPECT_EQ(point, D3DXVECTOR3(6, 6, 6)) << "a path with one point stays on it";

    path.AddPoint(At(6, 16, 6), nullptr);
    path.RebuildSamples();
    path.WalkState().distance = 4;
    EXPECT_TRUE(path.WalkPingPong(&point));
    // The points lie 10 apart in y, so a distance of 4 leads from 6 to 10.
    EXPECT_EQ(point, D3DXVECTOR3(6, 10, 6));
}

TEST(PathUndo, HistoryKeepsTheNewestTwenty)
{
    SmartPath<DX_SmartPnt> path;
    // Push number i stores i - 1 points, so the 25 snapshots hold 0 to 24. With the newest 20
    // kept, sizes 24 down to 5 remain, and undoing all of them ends at five points.
    for (int i = 1; i <= 25; ++i)
    {
        path.UndoControl().Push();
        path.AddPoint(At(static_cast<float>(i), 0), nullptr);
    }
    auto& undo = path.UndoControl();
    EXPECT_EQ(undo.HistorySize(), 20u);
    EXPECT_EQ(undo.Snapshot(0).size(), 24u) << "newest snapshot: before the 25th point";
    EXPECT_EQ(undo.Snapshot(19).size(), 5u) << "oldest kept: before the 6th point";
    int undone = 0;
    while (undo.CanUndo())
    {
        undo.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(path.PointCount(), 5);
}

TEST(PathUndo, UndoAndRedoExchangeTheListAndTellTheOtherListeners)
{
    CountingListener listener;
    SmartPath<DX_SmartPnt> path;
    path.AddPoint(At(1, 0), nullptr);
    path.AppendListener(&listener);
    auto& undo = path.UndoControl();
    undo.Push();
    path.AddPoint(At(2, 0), nullptr);
    EXPECT_EQ(Xs(path), "1 2");
    // Adding the second point was already counted, so the counter restarts to measure the undo
    // alone.
    listener.calls = 0;

    undo.Undo();
    EXPECT_EQ(Xs(path), "1");
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(undo.Working().size(), 1u) << "the working copy follows the restored list";
    undo.Undo();
    EXPECT_EQ(Xs(path), "1") << "nothing older to undo";
    // Redo works because Undo swapped the lists: the one with both points took the place of the
    // snapshot.
    undo.Redo();
    EXPECT_EQ(Xs(path), "1 2");
    undo.Redo();
    EXPECT_EQ(Xs(path), "1 2") << "nothing newer to redo";
}

TEST(PathUndo, PushAfterUndoCutsTheRedo)
{
    SmartPath<DX_SmartPnt> path;
    auto& undo = path.UndoControl();
    for (int i = 1; i <= 3; ++i)
    {
        undo.Push();
        path.AddPoint(At(static_cast<float>(i), 0), nullptr);
    }
    // The snapshots hold no point, 1, and 1 2, while the list is 1 2 3. Two undos bring back 1 and
    // leave one older snapshot and two lists to redo.
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(Xs(path), "1");
    ASSERT_TRUE(undo.CanRedo());
    // Drops both redo lists and stores 1 after the empty snapshot, hence a history of two. The
    // undos below then step from 1 9 to 1 and to the empty path.
    undo.Push();
    path.AddPoint(At(9, 0), nullptr);
    EXPECT_FALSE(undo.CanRedo()) << "the undone lists are gone";
    EXPECT_EQ(undo.HistorySize(), 2u) << "the oldest snapshot and the new one";
    undo.Undo();
    EXPECT_EQ(Xs(path), "1");
    undo.Undo();
    EXPECT_EQ(Xs(path), "");
}
