// The sprite animations without a device: frames stepped forwards and backwards, Brownian items
// kept to their count and bound to their own generator, and the walk along a path with the
// sprite's turns and mirrors.
#include "document/maths/Random.h"
#include "particles/animations/BrownAnimation.h"
#include "particles/animations/FrameAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "show/view/ScreenView.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace generator_test;

namespace
{
// The frame index after each of the steps of 0.15 s, at factor 1, over three frames of 0.1 s.
std::vector<uint32_t> FramesShown(bool reversed, int steps)
{
    // Raw 100 times the mapping's 0.01 gives a factor of 1, so clock time and frame time run
    // alike.
    MediaSpeedParam clock(100);
    clock.SetMapping(0.01f, 0.0f);
    std::vector<ImageTextures> images = {PictureOfSize(8, 8, {0.1f, 0.1f, 0.1f})};
    // The frame before any step is stored too, so the result has one entry more than there are
    // steps.
    std::vector<uint32_t> shown = {images[0].frameIndex};
    for (int step = 1; step <= steps; ++step)
    {
        // The time passed in is the absolute time, not the step; the clock works out the
        // difference itself. Each difference of 0.15 s outlasts a frame of 0.1 s and moves on by
        // one frame. The 0.05 s left over does not add a second one, or the frame at 0.30 s would
        // be 0 instead of 2.
        AnimateFirstImage(clock, step * 0.15f, images, reversed);
        shown.push_back(images[0].frameIndex);
    }
    return shown;
}

// Points are added in walking order and without any check, so the tests can also build paths that
// are empty, have one point or repeat a point.
QN_PathAnimtion PathThrough(std::vector<D3DXVECTOR3> points)
{
    QN_PathAnimtion animation;
    for (const D3DXVECTOR3& point : points)
        animation.path.AddPoint(DX_SmartPnt(point), nullptr);
    return animation;
}

// The object works on its own clone of the animation. Settings must therefore be made before this
// call, and later moves must go to the clone that GeneratorOf returns, which is valid only while
// the object lives.
std::unique_ptr<QN_ParticlesObj> AttachedPath(const QN_PathAnimtion& animation)
{
    return MakeObject(animation);
}

// The tolerance is absolute and suits paths of a few tens of units. The z is not compared.
void ExpectAt(const QN_PathAnimtion& walker, float x, float y, const char* what)
{
    EXPECT_NEAR(walker.Position().x, x, 1e-4f) << what;
    EXPECT_NEAR(walker.Position().y, y, 1e-4f) << what;
}

// Vertex 0 holds the left edge of the picture, u 0, in an unmirrored sprite; mirroring puts the
// right edge there.
bool MirroredLeftToRight(const SpriteQuad& quad)
{
    return quad.vertices[0].u == 1.0f;
}

// Here the test is for 0, not 1, because vertex 0 is a lower corner: unmirrored it holds the
// bottom of the picture, and v 0 arrives there only when top and bottom are swapped.
bool MirroredTopToBottom(const SpriteQuad& quad)
{
    return quad.vertices[0].v == 0.0f;
}
} // namespace

TEST(FrameAnimation, StepsTheFirstPictureForwardsOrBackwardsOnItsOwnClock)
{
    // Forwards, the third step wraps from frame 2 to 0. Backwards, the very first step wraps from
    // frame 0 to the last frame, 2.
    EXPECT_EQ(FramesShown(false, 4), (std::vector<uint32_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(FramesShown(true, 4), (std::vector<uint32_t>{0, 2, 1, 0, 2}));

    MediaSpeedParam clock(100);
    clock.SetMapping(0.01f, 0.0f);
    std::vector<ImageTextures> still = {PictureOfSize(8, 8), PictureOfSize(8, 8, {0.1f})};
    std::vector<ImageTextures> single = {PictureOfSize(8, 8, {0.1f})};
    // An empty list has no first picture, so the calls need only return without reaching for one.
    std::vector<ImageTextures> none;
    for (int step = 1; step <= 5; ++step)
    {
        AnimateFirstImage(clock, step * 0.15f, still, false);
        AnimateFirstImage(clock, step * 0.15f, single, true);
        AnimateFirstImage(clock, step * 0.15f, none, false);
    }
    EXPECT_EQ(still[0].frameIndex, 0u) << "a picture without frames does not animate";
    EXPECT_EQ(still[1].frameIndex, 0u) << "only the first picture is animated";
    EXPECT_EQ(single[0].frameIndex, 0u) << "one frame stays on it";
}

TEST(FrameAnimation, TheStaticAnimationRunsBackwardsWhenReversed)
{
    QN_StaticAnimation still;
    still.reverse.value = 1;
    still.animationSpeed.SetValue(100);
    auto object = MakeObject(still);
    auto& clone = GeneratorOf<QN_StaticAnimation>(*object);
    // The pictures go into the clone, because that is what the object's Update animates; the
    // source is out of play once the object is made.
    clone.images = {PictureOfSize(8, 8, {0.1f, 0.1f, 0.1f})};
    std::vector<uint32_t> shown;
    // Starts at time 0, so the first update gives the clock its starting point and leaves frame 0
    // on show. The three that follow step back through 2, 1 and 0.
    for (int step = 0; step <= 3; ++step)
    {
        object->Update(step * 0.15f);
        shown.push_back(clone.images[0].frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 2, 1, 0}));
}

TEST(BrownAnimation, KeepsTheFirstItemsWhenTheCountDropsAndAddsNewOnesInTheRegion)
{
    QN_BrownAnimation brown;
    // The region runs from 0 to 100 in x and from 0 to 50 in y, which are the limits checked
    // further down.
    brown.region.SetCentred(100, 50, D3DXVECTOR3(50, 25, 0));
    brown.count.value = 10;
    QuorrixSeedRandom(9);
    brown.Populate();
    ASSERT_EQ(brown.particles.size(), 10u);
    std::vector<D3DXVECTOR3> firstFour;
    for (const QN_Particle& item : brown.particles)
    {
        if (firstFour.size() < 4)
            firstFour.push_back(item.position);
        // One process per item, no more: an item given a second one would be moved twice in each
        // step.
        ASSERT_EQ(item.processes.size(), 1u);
        EXPECT_NE(dynamic_cast<PBrownian*>(item.processes[0].get()), nullptr);
    }
    // Populate brings the list to the count by removing from the end. The survivors must be the
    // first four, in order and unmoved, so that lowering the count does not make the remaining
    // sprites jump.
    brown.count.value = 4;
    brown.Populate();
    ASSERT_EQ(brown.particles.size(), 4u);
    auto item = brown.particles.begin();
    for (const D3DXVECTOR3& kept : firstFour)
        EXPECT_EQ((item++)->position, kept);

    brown.count.value = 10;
    brown.Populate();
    ASSERT_EQ(brown.particles.size(), 10u);
    for (const QN_Particle& placed : brown.particles)
    {
        EXPECT_GE(placed.position.x, 0.0f);
        EXPECT_LE(placed.position.x, 100.0f);
        EXPECT_GE(placed.position.y, 0.0f);
        EXPECT_LE(placed.position.y, 50.0f);
        EXPECT_EQ(placed.position.z, 0.0f);
    }
    // Item 4 is the first one added anew. It would match the old first item if Populate started
    // the random sequence again instead of drawing on from where it was.
    EXPECT_NE(std::next(brown.particles.begin(), 4)->position, firstFour[0]);
}

// The order of the draws decides where each item lands for a given seed, so swapping them would
// change every seeded layout. It has to be fixed by separate statements, since C++ does not set
// the order in which arguments of one call are evaluated.
TEST(BrownAnimation, PlacesANewItemWithTheYDrawFirst)
{
    QN_BrownAnimation brown;
    brown.region.SetCentred(100, 50, D3DXVECTOR3(50, 25, 0));
    brown.count.value = 1;
    QuorrixSeedRandom(21);
    // Declarators in one declaration are evaluated from left to right, so first really is the
    // earlier draw. Seeding again afterwards makes Populate receive the same two numbers.
    const float first = QuorrixRandUnit(), second = QuorrixRandUnit();
    QuorrixSeedRandom(21);
    brown.Populate();
    EXPECT_FLOAT_EQ(brown.particles.front().position.y, first * 50);
    EXPECT_FLOAT_EQ(brown.particles.front().position.x, second * 100);
}

TEST(BrownAnimation, KeepsNoMoreItemsThanOneBatchDraws)
{
    QN_BrownAnimation brown;
    // The largest count a record can hold. Without the limit, Populate would try to create over
    // four billion items.
    brown.count.value = 0xFFFFFFFFu;
    brown.Populate();
    EXPECT_EQ(brown.particles.size(), static_cast<size_t>(kMaxSpritesPerArray));
}

TEST(BrownAnimation, ACopysItemsWanderByTheCopysOwnRegionAndParameters)
{
    // Held on the heap so that the source can be destroyed while its copy lives on.
    auto source = std::make_unique<QN_BrownAnimation>();
    source->region.SetCentred(100, 100, D3DXVECTOR3(50, 50, 0));
    source->count.value = 3;
    source->Populate();
    const QN_BrownAnimation copy(*source);
    source.reset(); // the items' processes must not read the gone source
    // The context holds addresses, and a plain memberwise copy would leave them pointing into the
    // source. The copy has to point them at its own members and then hand its own context to the
    // processes of its items.
    EXPECT_EQ(copy.Context().region, &copy.region);
    EXPECT_EQ(copy.Context().steerTime, &copy.steerTime);
    for (const QN_Particle& item : copy.particles)
    {
        const auto* process = dynamic_cast<const PBrownian*>(item.processes.front().get());
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->Context(), &copy.Context());
    }
    // A second copy, because the first is const and stepping moves the items. The step makes the
    // processes follow their pointers, so a link to the destroyed source would be used here.
    QN_BrownAnimation stepped(copy);
    RunParticleProcesses(stepped.particles, 0.1f);
    EXPECT_EQ(stepped.particles.size(), 3u);
}

TEST(BrownAnimation, AnAttachedAnimationStartsWithoutItemsAndOneBatch)
{
    QN_BrownAnimation brown;
    // The item gives the source something to lose: attaching must drop it, so the new object has
    // its batch ready but no sprites counted in it.
    brown.particles.emplace_back(1.0f, 2.0f, 0.0f); // positions stored in the record
    auto object = MakeObject(brown);
    EXPECT_TRUE(GeneratorOf<QN_BrownAnimation>(*object).particles.empty());
    EXPECT_EQ(object->BatchCount(), 1u);
    EXPECT_EQ(object->counts[0], 0u);
}

// The path is 10 long. From 4, a move of 8 uses 6 to reach the end and 2 coming back, ending at 8.
// From there, 9 uses 8 to reach the start and 1 going out, ending at 1.
TEST(PathAnimation, WalksToTheLastPointTurnsAndComesBack)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {10, 0, 0}});
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    path.MoveAlongPath(4.0f);
    ExpectAt(path, 4, 0, "on the way out");
    path.MoveAlongPath(8.0f);
    ExpectAt(path, 8, 0, "turned at the end and 2 back");
    EXPECT_TRUE(path.Backwards());
    path.MoveAlongPath(9.0f);
    ExpectAt(path, 1, 0, "turned at the start and 1 out again");
    EXPECT_FALSE(path.Backwards());
}

TEST(PathAnimation, APauseMovesTheSpriteByAFifthOfASecondAtTheSpeed)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {10, 0, 0}});
    // Gives the clock a time to measure from. The next call then sees a pause of 0.5 s, which is
    // cut to 0.2 s so that the sprite does not leap after a stall.
    walker.pathSpeed.Advance(0.0f);
    EXPECT_FLOAT_EQ(walker.pathSpeed.Advance(0.5f), 0.6f) << "0.2 s x 3.0 units, not 1.5";
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    // The clone took over the clock with its last step of 0.6, so attaching must come after the
    // Advance calls above.
    path.MoveAlongPath(path.pathSpeed.Step());
    ExpectAt(path, 0.6f, 0, "moved 0.6 units");
}

// The last move decides the mirror. A last move of 0 is standing still, which the first
// orientation shows mirrored and the one for going down does not. The way back needs the extra
// move of 1: the move of 8 takes the sprite from 4 to 8, forwards by its ends although it has
// turned, while the 1 after it runs plainly backwards from 8 to 7.
TEST(PathAnimation, MirrorsTheSpriteByItsWay)
{
    const struct
    {
        int orientation;
        std::vector<float> moves;
        bool mirroredU, mirroredV;
        const char* what;
    } cases[] = {
        {QN_PathAnimtion::kMirroredUnlessGoingRight, {4, 0}, true, false, "standing still"},
        {QN_PathAnimtion::kMirroredUnlessGoingRight, {4, 1}, false, false, "going towards +x"},
        {QN_PathAnimtion::kMirroredUnlessGoingRight, {4, 8, 1}, true, false, "on the way back"},
        {QN_PathAnimtion::kUpright, {4, 8, 1}, false, false, "upright on the way back"},
        {QN_PathAnimtion::kMirroredGoingDown, {4, 1}, false, true, "going towards +y"},
        {QN_PathAnimtion::kMirroredGoingDown, {4, 8, 1}, false, false, "going towards -y"},
        {QN_PathAnimtion::kMirroredGoingDown, {4, 0}, false, false, "standing still"},
    };
    for (const auto& c : cases)
    {
        // Along y for orientation 3, along x for the others.
        const bool alongY = c.orientation == QN_PathAnimtion::kMirroredGoingDown;
        QN_PathAnimtion walker =
            PathThrough({{0, 0, 0}, alongY ? D3DXVECTOR3(0, 10, 0) : D3DXVECTOR3(10, 0, 0)});
        walker.orientation.value = c.orientation;
        auto object = AttachedPath(walker);
        auto& path = GeneratorOf<QN_PathAnimtion>(*object);
        for (float move : c.moves)
            path.MoveAlongPath(move);
        const SpriteQuad quad = path.SpriteQuadAt(4, 2);
        EXPECT_EQ(MirroredLeftToRight(quad), c.mirroredU) << c.what;
        EXPECT_EQ(MirroredTopToBottom(quad), c.mirroredV) << c.what;
    }
}

// The quad has to ignore the two mirror flags of the generator and obey only the path's own. The
// unmirrored u shows the first, since the generator's horizontal flag is set, and the mirrored v
// shows the second.
TEST(PathAnimation, TheOwnMirrorFlagsApplyAndTheGeneratorsDoNot)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {10, 0, 0}});
    walker.horizontalMirror.value = 1;
    walker.verticalMirror.value = 1;
    walker.pathVerticalMirror.value = 1;
    const SpriteQuad quad = walker.SpriteQuadAt(4, 2);
    EXPECT_FALSE(MirroredLeftToRight(quad));
    EXPECT_TRUE(MirroredTopToBottom(quad));
}

TEST(PathAnimation, TurnedAlongTheWayItKeepsItsHeadingWhileStandingStill)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {0, 10, 0}});
    walker.orientation.value = QN_PathAnimtion::kAlongTheWay;
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    path.MoveAlongPath(2.0f);
    // A move of 0 has no direction, and scaling it to unit length would divide by zero. The
    // heading of the move before must stay in force.
    path.MoveAlongPath(0.0f);
    const SpriteQuad quad = path.SpriteQuadAt(4, 2);
    // The width axis along the way (+y), the height axis (d.y, -d.x) = (1, 0): vertex 2 is
    // the centre plus half of both.
    EXPECT_NEAR(quad.vertices[2].x, 0 + 1.0f, 1e-5f);
    // The centre is at y 2 after the first move, and half the width of 4 lies along +y, which
    // makes 4.
    EXPECT_NEAR(quad.vertices[2].y, 2 + 2.0f, 1e-5f);
    for (const DX_V::PCT& vertex : quad.vertices)
        EXPECT_FALSE(std::isnan(vertex.x) || std::isnan(vertex.y));
}

// The position stays at the origin and does not even go to the single point. A path without length
// also needs stopping before the walk begins, because turning from end to end would never use up
// the 3 units.
TEST(PathAnimation, PathsWithoutTwoPointsOrLengthAreNotWalked)
{
    const struct
    {
        const char* what;
        std::vector<D3DXVECTOR3> points;
    } cases[] = {
        {"no points", {}},
        {"one point", {{5, 5, 0}}},
        {"two points in one place", {{5, 5, 0}, {5, 5, 0}}},
    };
    for (const auto& c : cases)
    {
        auto object = AttachedPath(PathThrough(c.points));
        auto& path = GeneratorOf<QN_PathAnimtion>(*object);
        path.MoveAlongPath(3.0f);
        ExpectAt(path, 0, 0, c.what);
        EXPECT_EQ(path.Distance(), 0.0f) << c.what;
    }
}

// The doubled point makes a segment of length 0, where a position taken as a share of the segment
// would divide by zero. The last two moves check the same spot from the other direction.
TEST(PathAnimation, PassesOverSegmentsOfNoLength)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    path.MoveAlongPath(7.0f);
    ExpectAt(path, 7, 0, "past the doubled point");
    path.MoveAlongPath(6.0f);
    ExpectAt(path, 7, 0, "3 to the end and 3 back");
    path.MoveAlongPath(5.0f);
    ExpectAt(path, 2, 0, "back over the doubled point");
}

TEST(PathAnimation, AWalkOfManyRoundTripsEndsWhereTheRestOfOneWould)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {10, 0, 0}});
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    // One round trip is 20, so whole trips can be taken off first and only the remaining 3 walked.
    path.MoveAlongPath(20.0f * 1000.0f + 3.0f); // a thousand round trips and 3
    ExpectAt(path, 3, 0, "3 out");
    EXPECT_FALSE(path.Backwards());
    // Floats near 4e12 lie 262144 apart, so taking 10 off leaves the number unchanged and a walk
    // that went segment by segment would not end. The exact resting place says little at this
    // size, so only the range is checked.
    path.MoveAlongPath(4e12f); // far beyond the float spacing of any segment
    EXPECT_GE(path.Position().x, 0.0f);
    EXPECT_LE(path.Position().x, 10.0f);
}

TEST(PathAnimation, ACursorLeftPastAShortenedPathGoesBackOntoIt)
{
    QN_PathAnimtion walker = PathThrough({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    auto object = AttachedPath(walker);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    path.MoveAlongPath(15.0f);
    ASSERT_EQ(path.Cursor(), 1);
    // Removed from the end, so that index 1 still means the same point in the second call. The
    // path then gets a new second point and has one segment, while the cursor was left on the
    // second segment of the old path.
    path.path.RemovePoint(2);
    path.path.RemovePoint(1);
    path.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(0, 10, 0)), nullptr);
    path.MoveAlongPath(1.0f);
    EXPECT_GE(path.Cursor(), 0);
    EXPECT_LE(path.Cursor(), 1);
}

TEST(PathAnimation, ANewAnimationWalksAcrossTheMiddleOfTheView)
{
    QN_PathAnimtion walker = PathThrough({{1, 1, 0}});
    // Marks the animation as new, so attaching replaces its path; the stored one below leaves the
    // flag alone and keeps its single point.
    walker.keepGuid = 0;
    ScreenView view;
    ViewQuadDesc desc;
    desc.quad.SetRect(0, 0, 900, 600);
    desc.pictureWidth = 900;
    desc.pictureHeight = 600;
    desc.renderTarget = {900, 600};
    desc.backBuffer = {900, 600};
    view.SetViewQuad(desc, 900.0f, 600.0f);
    CurrentViewSlot::Set(&view);
    auto object = AttachedPath(walker);
    // The view is a local object, so the slot is cleared as soon as attaching has used it and no
    // later code finds a view that is gone.
    CurrentViewSlot::Set(nullptr);
    auto& path = GeneratorOf<QN_PathAnimtion>(*object);
    ASSERT_EQ(path.path.PointCount(), 2);
    // The path runs from a third to two thirds of the width of 900, at half the height of 600.
    EXPECT_EQ(path.path.GetPoint(0)->value, D3DXVECTOR3(300, 300, 0));
    EXPECT_EQ(path.path.GetPoint(1)->value, D3DXVECTOR3(600, 300, 0));
    EXPECT_EQ(path.Cursor(), 0);

    QN_PathAnimtion stored = PathThrough({{1, 1, 0}});
    CurrentViewSlot::Set(&view);
    auto storedObject = AttachedPath(stored);
    CurrentViewSlot::Set(nullptr);
    EXPECT_EQ(GeneratorOf<QN_PathAnimtion>(*storedObject).path.PointCount(), 1)
        << "a read object keeps its path";
}
