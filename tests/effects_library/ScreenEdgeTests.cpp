// The screen-edge controls: their record laid out by hand, the respawn cycle frame by frame,
// the fades, the clamps of both reflections, the random delays, and an edge that does nothing.
#include "effects/sprites/ScreenEdges.h"
#include "tests/effects_library/FlowTestSupport.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <algorithm>
#include <vector>

using flow_test::FlowTest;
using generator_test::ExpectEveryCutRefused;
using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using timing_test::Bytes;

namespace
{
// An edge's code is also its index in flow.Edges(), so a test can fetch the edge whose code a
// sprite carries in edgeIndex. kNone marks a sprite that no edge holds and is not used as an
// index.
constexpr int32_t kNone = QN_BoundControl::kNoEdge;
constexpr int32_t kTop = QN_BoundControl::kTop;
constexpr int32_t kBottom = QN_BoundControl::kBottom;
constexpr int32_t kRight = QN_BoundControl::kRight;

// An edge record: mode 2, fade out 1500, fade in 2500, delays 700 to 900, under any version.
Bytes EdgeRecord(int version)
{
    // The order is mode, fade-out, fade-in, shortest delay, longest delay. The five values all
    // differ, so two fields read in the wrong order show up in the record test.
    return Bytes().Header(u"QN_BoundControl", version).I32(2).U32(1500).U32(2500).U32(700).U32(900);
}

// The two delays are left as they were; the random delay test sets those itself.
void SetEdge(QN_BoundControl& edge, int mode, unsigned int fadeOut = 0, unsigned int fadeIn = 0)
{
    edge.mode.value = mode;
    edge.fadeOutTime.value = fadeOut;
    edge.fadeInTime.value = fadeIn;
}
} // namespace

TEST(BoundControlRecord, TheFiveFieldsAreReadWhateverTheVersion)
{
    // The two passes differ in the header's version alone, which shows that the reader does not
    // branch on it for these fields.
    for (int version : {1, 3})
    {
        QN_BoundControl edge;
        ASSERT_TRUE(ReadRecordInto(EdgeRecord(version), edge)) << "version " << version;
        EXPECT_EQ(edge.mode.value, 2) << "version " << version;
        EXPECT_EQ(edge.fadeOutTime.value, 1500u) << "version " << version;
        EXPECT_EQ(edge.fadeInTime.value, 2500u) << "version " << version;
        EXPECT_EQ(edge.minimumDelay.value, 700u) << "version " << version;
        EXPECT_EQ(edge.maximumDelay.value, 900u) << "version " << version;
    }
    QN_BoundControl edge;
    ASSERT_TRUE(ReadRecordInto(EdgeRecord(1), edge));
    // The comparison covers the header as well as the fields, so an edge is written as version 1.
    EXPECT_EQ(RecordOf(edge), EdgeRecord(1).Get()) << "written as read";
    ExpectEveryCutRefused<QN_BoundControl>(EdgeRecord(1).Get());

    // Only a flow makes its edges: a document cannot name one on its own.
    const std::vector<uint8_t> bytes = EdgeRecord(1).Get();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    // The record is whole and correct, so the null comes from looking up the class by name and not
    // from a failed read.
    EXPECT_EQ(archive.ReadObjectByClassName(), nullptr);
}

TEST_F(FlowTest, ARespawningSpriteFadesWaitsComesBackAtTheOppositeEdgeAndFadesIn)
{
    // Zero fade times and delays, a sprite of half extent 10 flowing right 10 pixels a frame
    // and entirely beyond the right edge (x > 810) on the first frame.
    QN_FlowConstructor flow = RightwardFlow();
    // At 802 the sprite still touches the picture, since its left side is at 792. The first move
    // of 10 takes it to 812, past the limit of 800 + 10 = 810.
    SpriteParticle sprite = SpriteAt(802.0f, 300.0f, 10.0f);
    // The rows are successive frames of one sprite, so they cannot be reordered or run alone.
    // Moving gives 812, 822 and 832; the respawn then sets x to 0 - 10 + 1 = -9, one pixel inside
    // the left side. It stands there while it waits and fades in, and the next moves give 1 and
    // 11.
    const struct
    {
        const char* what;
        float x;
        float alpha;
        int32_t edge;
        int waiting;
        int respawned;
        bool event;
    } frames[] = {
        {"entirely beyond: the edge takes it, the fade begins next frame", 812, 1, kRight, 0, 0,
         false},
        {"faded out at once, still moving", 822, 0, kRight, 0, 0, false},
        {"gone: a delay drawn, the edge lets go", 832, 0, kNone, 1, 0, true},
        {"waiting, moved to the opposite side at L - hw + 1", -9, 0, kRight, 1, 1, true},
        {"the delay has passed: faded in at once, not yet moved", -9, 1, kRight, 0, 1, false},
        {"visible again: the edge lets go, and it moves", 1, 1, kNone, 0, 0, false},
        {"flowing on", 11, 1, kNone, 0, 0, false},
    };
    for (const auto& f : frames)
    {
        Frame(flow, sprite);
        EXPECT_NEAR(sprite.position.x, f.x, 1e-3f) << f.what;
        EXPECT_EQ(sprite.alphaFactor, f.alpha) << f.what;
        EXPECT_EQ(sprite.edgeIndex, f.edge) << f.what;
        EXPECT_EQ(sprite.edgeFlag, f.waiting) << f.what;
        EXPECT_EQ(sprite.edgeTiming.respawned, f.respawned) << f.what;
        EXPECT_EQ(flow.eventFlag, f.event) << f.what;
        // The event flag and the export answer are raised together. They come up when the fade-out
        // has ended and stay up through the waiting frame, then drop when the delay is over.
        EXPECT_EQ(flow.IsExportSegmentFull(0), f.event) << f.what << ": the export follows";
        // The height after the respawn is drawn at random, so the test can ask for no more than a
        // place within the picture's 600 pixels.
        EXPECT_GE(sprite.position.y, 0.0f) << f.what;
        EXPECT_LE(sprite.position.y, 600.0f) << f.what << ": placed along the left edge";
        EXPECT_EQ(sprite.colour >> 24, f.alpha == 1 ? 255u : 0u) << f.what << ": the colour";
    }
}

TEST_F(FlowTest, FadesMoveByAThousandOverTheFadeTimeEachSecondAndZeroActsAtOnce)
{
    QN_FlowConstructor flow = RightwardFlow();
    // The fades scale with the flow's time step, so the clock has to move before ApplyBounds is
    // called directly. The expected values rest on a step of 0.1 s: 0.1 x 1000 / 1500 = 0.066667,
    // which takes 1 down to 0.933333.
    AdvanceClock(flow);
    QN_BoundControl& edge = flow.Edges()[kRight];
    // With a fade time of 50 the step is 0.1 x 1000 / 50 = 2, far more than the 0.5 that is left,
    // so those rows test the clamps. A fade time of 0 has to be handled apart from the division.
    const struct
    {
        const char* what;
        bool respawned;
        unsigned int fade;
        float alpha;
        float expected;
    } cases[] = {
        {"a fade-out over 1.5 s (whole-number division would stand still)", false, 1500, 1.0f,
         0.933333f},
        {"a fade-out over 3 s", false, 3000, 1.0f, 0.966667f},
        {"a fade-out of 0 at once", false, 0, 1.0f, 0.0f},
        {"a fade-out never goes below 0", false, 50, 0.5f, 0.0f},
        {"a fade-in over 1.5 s", true, 1500, 0.5f, 0.566667f},
        {"a fade-in of 0 at once", true, 0, 0.25f, 1.0f},
        {"a fade-in never goes above 1", true, 50, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Both fade times get the same value; the respawned mark on the sprite decides whether the
        // alpha falls or rises.
        SetEdge(edge, QN_BoundControl::kRespawn, c.fade, c.fade);
        SpriteParticle sprite = SpriteAt(-9.0f, 300.0f, 10.0f);
        // The sprite is marked as already held by the right edge, so the call continues a respawn
        // under way instead of looking for a new crossing.
        sprite.edgeIndex = kRight;
        sprite.edgeTiming.respawned = c.respawned ? 1 : 0;
        sprite.alphaFactor = c.alpha;
        EXPECT_TRUE(edge.ApplyBounds(sprite, flow)) << c.what;
        EXPECT_NEAR(sprite.alphaFactor, c.expected, 1e-5f) << c.what;
        // Reaching alpha 0 or 1 does not release the sprite in the same call. The edge lets go on
        // a later frame, as the respawn cycle above shows for both fades.
        EXPECT_EQ(sprite.edgeIndex, kRight) << c.what << ": the edge still holds it";
    }
}

TEST_F(FlowTest, AReflectedSpriteLargerThanTheRectangleEndsOnTheLowSide)
{
    QN_FlowConstructor flow = RightwardFlow();
    // The rectangle is 800 by 600 and the sprite 1000 by 800, so no place satisfies both sides and
    // the low one decides: 0 + 500 + 1 = 501 across, 0 + 400 + 1 = 401 down.
    const struct
    {
        const char* what;
        int32_t edge;
        float x, y;
        float endX, endY;
    } cases[] = {
        {"across the width: L + hw + 1", kRight, 700, 300, 501, 300},
        {"across the height: T + hh + 1", kBottom, 400, 500, 400, 401},
    };
    for (const auto& c : cases)
    {
        QN_BoundControl& edge = flow.Edges()[c.edge];
        SetEdge(edge, QN_BoundControl::kReflect);
        SpriteParticle sprite = SpriteAt(c.x, c.y, 0.0f);
        sprite.halfWidth = 500.0f;
        // Both half extents are too large in both rows, yet the coordinate along the edge must
        // stay. In the first row y remains 300 although the sprite spans -100 to 700, because the
        // right edge corrects x alone.
        sprite.halfHeight = 400.0f;
        sprite.edgeIndex = c.edge;
        EXPECT_TRUE(edge.ApplyBounds(sprite, flow)) << c.what;
        EXPECT_EQ(sprite.position.x, c.endX) << c.what;
        EXPECT_EQ(sprite.position.y, c.endY) << c.what;
        // At x = 501 the right side is at 1001, still past 800, and at y = 401 the bottom is at
        // 801, past 600. A sprite is not released while it reaches over the edge that holds it.
        EXPECT_EQ(sprite.edgeIndex, c.edge) << c.what << ": it still reaches over the edge";
    }
}

TEST_F(FlowTest, AReflectionAfterADelayOfZeroWaitsOneFrameBeyondTheEdge)
{
    QN_FlowConstructor flow = RightwardFlow();
    SetEdge(flow.Edges()[kRight], QN_BoundControl::kReflectAfterDelay);
    SpriteParticle sprite = SpriteAt(802.0f, 300.0f, 10.0f);
    // The rows follow one sprite from frame to frame. The band position is 800 + 10 - 1 = 809,
    // below the 810 at which a sprite counts as entirely beyond, so it is not taken a second time.
    // The next move, now reversed, gives 809 - 10 = 799.
    const struct
    {
        const char* what;
        float x;
        float multiplier;
        int32_t edge;
        int waiting;
        bool event;
    } frames[] = {
        {"entirely beyond: turned back and waiting", 812, -1, kRight, 1, true},
        {"standing, held in the band beyond the edge, the delay over", 809, -1, kNone, 0, false},
        {"moving back in", 799, -1, kNone, 0, false},
    };
    for (const auto& f : frames)
    {
        Frame(flow, sprite);
        EXPECT_NEAR(sprite.position.x, f.x, 1e-3f) << f.what;
        // The reflection turns the sprite by changing the sign of a multiplier in motion[0], one
        // component for each axis.
        EXPECT_EQ(sprite.motion[0].x, f.multiplier) << f.what;
        EXPECT_EQ(sprite.motion[0].y, 1.0f) << f.what << ": only the crossing axis turns";
        EXPECT_EQ(sprite.edgeIndex, f.edge) << f.what;
        EXPECT_EQ(sprite.edgeFlag, f.waiting) << f.what;
        EXPECT_EQ(flow.eventFlag, f.event) << f.what;
    }
}

TEST_F(FlowTest, AnEdgeOfAnotherModeNeitherHandlesNorEndsTheSearch)
{
    // A sprite reaching over both the top and the right edge; the top is asked first.
    const struct
    {
        const char* what;
        int topMode;
        int rightMode;
        float multiplierX, multiplierY;
        int32_t edge;
        bool leaves;
    } cases[] = {
        {"the top reflects first", QN_BoundControl::kReflect, QN_BoundControl::kReflect, 1, -1,
         kTop, false},
        {"a top of mode 3 leaves it to the right", 3, QN_BoundControl::kReflect, -1, 1, kRight,
         false},
        {"with mode 3 at both the sprite leaves", 3, 3, 1, 1, kNone, true},
    };
    for (const auto& c : cases)
    {
        QN_FlowConstructor flow = RightwardFlow();
        SetEdge(flow.Edges()[kTop], c.topMode);
        SetEdge(flow.Edges()[kRight], c.rightMode);
        // The first frame moves the sprite to x = 805, where it spans 795 to 815 across and -5 to
        // 15 down, so it crosses the right and the top edge at once.
        SpriteParticle sprite = SpriteAt(795.0f, 5.0f, 10.0f);
        Frame(flow, sprite);
        EXPECT_EQ(sprite.motion[0].x, c.multiplierX) << c.what;
        // When the top edge has handled the sprite, the right edge is not asked in that frame, so
        // x keeps its multiplier of 1 although that edge is crossed too.
        EXPECT_EQ(sprite.motion[0].y, c.multiplierY) << c.what;
        EXPECT_EQ(sprite.edgeIndex, c.edge) << c.what;
        if (!c.leaves)
            continue;
        // Together with the frame above this makes 21 moves of 10 pixels: 795 + 210 = 1005. A
        // sprite that no edge handles is neither stopped nor faded.
        for (int i = 0; i < 20; ++i)
            Frame(flow, sprite);
        EXPECT_NEAR(sprite.position.x, 1005.0f, 1e-2f) << c.what << ": it keeps going";
        EXPECT_EQ(sprite.alphaFactor, 1.0f) << c.what;
        EXPECT_EQ(sprite.edgeIndex, kNone) << c.what;
    }
}

TEST_F(FlowTest, ARandomDelayFallsBetweenItsBoundsInEitherOrder)
{
    QN_FlowConstructor flow = RightwardFlow();
    // The clock must stand above 0 before the draws. At running time 0 a deadline would equal its
    // delay, and the test could not tell whether the current time had been added.
    AdvanceClock(flow);
    AdvanceClock(flow);
    const float run = flow.RunningTime();
    ASSERT_GT(run, 0.0f);
    QN_BoundControl& edge = flow.Edges()[kRight];
    // The second row has its bounds swapped. Taken as an unsigned difference, 1000 - 3000 would
    // wrap to 4294965296, so the order has to be settled before a span is formed.
    const struct
    {
        const char* what;
        unsigned int minimum, maximum;
    } cases[] = {
        {"1000 to 3000", 1000, 3000},
        {"3000 to 1000: the same range", 3000, 1000},
    };
    for (const auto& c : cases)
    {
        edge.minimumDelay.value = c.minimum;
        edge.maximumDelay.value = c.maximum;
        // Both start values lie outside the expected 1 to 3 seconds, so the first draw replaces
        // them.
        float shortest = 10.0f;
        float longest = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            // Faded out: the edge lets go and draws the delay.
            SpriteParticle sprite = SpriteAt(820.0f, 300.0f, 10.0f);
            sprite.edgeIndex = kRight;
            sprite.alphaFactor = 0.0f;
            ASSERT_TRUE(edge.ApplyBounds(sprite, flow)) << c.what;
            // The settings are in milliseconds but the deadline is in seconds of the flow's
            // running time, so 1000 to 3000 becomes 1 to 3.
            const float delay = sprite.edgeTiming.deadline - run;
            EXPECT_GE(delay, 1.0f - 1e-5f) << c.what;
            EXPECT_LE(delay, 3.0f + 1e-5f) << c.what;
            EXPECT_EQ(sprite.edgeTiming.elapsed, run) << c.what << ": counted from now";
            EXPECT_EQ(sprite.edgeFlag, 1) << c.what;
            shortest = std::min(shortest, delay);
            longest = std::max(longest, delay);
        }
        // With 200 even draws over 2 seconds, missing the lowest 0.2 has a chance of 0.9 to the
        // power 200, less than one in a thousand million.
        EXPECT_LT(shortest, 1.2f) << c.what << ": the draws did not spread over the range";
        EXPECT_GT(longest, 2.8f) << c.what;
    }
}

TEST_F(FlowTest, AnEdgeOnlyHandlesSpritesItHoldsOrNoEdgeHolds)
{
    QN_FlowConstructor flow = RightwardFlow();
    SpriteParticle sprite = SpriteAt(900.0f, 300.0f, 10.0f);
    // At 900 the sprite is well past the right edge, so its position alone would make that edge
    // act. Being held by another edge has to outweigh that.
    sprite.edgeIndex = kBottom;
    EXPECT_FALSE(flow.Edges()[kRight].ApplyBounds(sprite, flow)) << "the bottom holds it";
    sprite.edgeIndex = kNone;
    QN_BoundControl unowned;
    EXPECT_FALSE(unowned.ApplyBounds(sprite, flow)) << "a control without an edge";
    // The same sprite is accepted now, which also shows that the two refusals did not mark it as
    // held.
    EXPECT_TRUE(flow.Edges()[kRight].ApplyBounds(sprite, flow));
}
