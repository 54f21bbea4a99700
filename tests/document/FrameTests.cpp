/*
 * Checks how QN_Frame builds its world matrix from a local matrix, an optional controller and a
 * parent, and who owns what a frame points to. UpdateWorld works down the tree, so a child is
 * multiplied by the parent world computed just before. A controller has a single owner: a move
 * carries it along and a copy goes without. Children are plain pointers that copies share and no
 * frame deletes.
 */
#include "document/objects/Frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
D3DXMATRIX Translation(float x, float y)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, 0.0f);
    return m;
}

D3DXMATRIX Scaling(float s)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s, s, s);
    return m;
}

// Counts its own destruction, so a controller deleted twice or never is seen.
class CountingController : public QN_AnimationBase
{
public:
    // The counter is borrowed and written by the destructor, so it must outlive the controller.
    explicit CountingController(int* deaths, D3DXMATRIX result = Translation(7, 7))
        : m_deaths(deaths), m_result(result)
    {
    }
    ~CountingController() override { ++*m_deaths; }
    // Overwrites world instead of multiplying into it, so the frame's local matrix has no part in
    // the result.
    void Apply(QN_Frame& frame) override { frame.world = m_result; }

private:
    int* m_deaths;
    D3DXMATRIX m_result;
};
} // namespace

TEST(QN_Frame, WorldIsLocalTimesParentDownTheTree)
{
    QN_Frame parent;
    // Scaling by 2 and moving by 10 do not commute: local x parent puts the child at x = 20, the
    // reverse order at x = 10.
    parent.local = Scaling(2.0f);
    QN_Frame child;
    child.local = Translation(10, 0);
    QN_Frame grandchild;
    grandchild.local = Translation(0, 5);
    parent.AddChild(&child);
    child.AddChild(&grandchild);

    parent.UpdateWorld(nullptr);
    EXPECT_EQ(parent.world, parent.local) << "no parent and no controller: world is local";
    EXPECT_EQ(child.world, child.local * parent.world) << "a child's world is local x parent";
    EXPECT_EQ(grandchild.world, grandchild.local * child.world);
    EXPECT_NE(child.world, parent.world * child.local) << "the order matters for this case";

    const D3DXMATRIX outer = Translation(100, 100);
    // The second update must start again from the local matrices; building on the worlds of the
    // first would apply the scaling twice.
    parent.UpdateWorld(&outer);
    EXPECT_EQ(parent.world, parent.local * outer);
    EXPECT_EQ(child.world, child.local * parent.local * outer);
}

TEST(QN_Frame, ControllerComputesTheWorldBeforeTheParent)
{
    int deaths = 0;
    QN_Frame frame;
    // A scale that must not show up in the result: the controller's offset (1, 2) is only doubled
    // by the parent, to (2, 4).
    frame.local = Scaling(3.0f);
    frame.SetController(std::make_unique<CountingController>(&deaths, Translation(1, 2)));
    const D3DXMATRIX parent = Scaling(2.0f);
    frame.UpdateWorld(&parent);
    EXPECT_EQ(frame.world, Translation(1, 2) * parent) << "the controller replaces world := local";
}

TEST(QN_Frame, AControllerHasOneOwnerThroughCopiesAndMoves)
{
    int deaths = 0;
    {
        std::vector<QN_Frame> frames;
        // A vector copies its elements on growth if their move constructor may throw, and copied
        // frames would arrive without controllers.
        for (int i = 0; i < 40; ++i) // growing the vector relocates the frames
        {
            frames.emplace_back();
            frames.back().SetController(std::make_unique<CountingController>(&deaths));
        }
        for (const QN_Frame& frame : frames)
            EXPECT_NE(frame.Controller(), nullptr) << "relocation moves the controller along";
        EXPECT_EQ(deaths, 0) << "relocation must not delete a moved controller";

        QN_Frame copy(frames[0]);
        EXPECT_EQ(copy.Controller(), nullptr) << "a copy must not become a second owner";
        EXPECT_NE(frames[0].Controller(), nullptr) << "the original keeps its controller";
        EXPECT_EQ(copy.flag, frames[0].flag);

        QN_Frame assigned;
        assigned.SetController(std::make_unique<CountingController>(&deaths));
        // The target's own controller dies here and frames[1] keeps its one, so the target ends
        // with none.
        assigned = frames[1];
        EXPECT_EQ(deaths, 1) << "assignment lets go of the target's own controller";
        EXPECT_EQ(assigned.Controller(), nullptr);

        QN_Frame moved(std::move(frames[2]));
        EXPECT_NE(moved.Controller(), nullptr) << "a move takes the controller";
        EXPECT_EQ(frames[2].Controller(), nullptr);
    }
    // 40 from the loop and 1 given to assigned: one died at the assignment, one goes with moved
    // and 39 with the vector.
    EXPECT_EQ(deaths, 41) << "every controller is deleted exactly once";
}

TEST(QN_Frame, ChildrenAreNotOwnedAndCopiesShareThem)
{
    // Lives on the stack and outside the block, so a parent that deleted its children would
    // corrupt memory here.
    QN_Frame child;
    {
        QN_Frame parent;
        parent.AddChild(&child);
        const QN_Frame copy(parent);
        ASSERT_EQ(copy.Children().size(), 1u);
        EXPECT_EQ(copy.Children().front(), &child);
    }
    child.local = Translation(1, 1);
    child.UpdateWorld(nullptr);
    EXPECT_EQ(child.world, child.local) << "the child outlives its parent";
}
