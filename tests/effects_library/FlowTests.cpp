// The flow and the rain: their records laid out by hand in every version, the direction and
// its vectors, how sprites move, wobble, turn and reflect, how many are drawn under a time line,
// what a copy's edges ask about, and the rain's pulsing alpha.
#include "effects/sprites/Flow.h"
#include "tests/effects_library/FlowTestSupport.h"
#include "tests/effects_library/SpriteRecords.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/particles/SpriteTestControls.h"

#include <cmath>
#include <memory>
#include <set>

using flow_test::FlowTest;
using generator_test::ExpectEveryCutRefused;
using generator_test::ExpectWrittenAsReadAndFoundByName;
using generator_test::ReadRecordInto;
using generator_test::SetIntensity;
using sprite_test::ChangeCounter;
using sprite_test::SpriteRecord;
using timing_test::Bytes;

namespace
{
// The edge constants double as indices into Edges(), which runs top, bottom, left, right. kNone is
// the edgeIndex of a sprite that no edge is holding.
constexpr int32_t kNone = QN_BoundControl::kNoEdge;
constexpr int32_t kBottom = QN_BoundControl::kBottom;
constexpr int32_t kLeft = QN_BoundControl::kLeft;
constexpr int32_t kRight = QN_BoundControl::kRight;

// The members stand in the order the record stores them, and the table below fills them by
// position, so reordering them would silently change the expected values.
struct EdgeFields
{
    int mode;
    unsigned int fadeOut, fadeIn, minimum, maximum;
};

// The edges of the hand-laid flow record, top, bottom, left, right, every field distinct.
const EdgeFields kRecordEdges[] = {{1, 101, 102, 103, 104},
                                   {2, 201, 202, 203, 204},
                                   {3, 301, 302, 303, 304},
                                   {0, 401, 402, 403, 404}};

// The flow record of the version: direction 135, wobble raw 6 and 8, speed 120.5; in version 2
// the turn flag 7, from 3 the orientation 3; from 4 the four edges (the left one under
// version 5: an edge is read whatever its version); then the sprite record.
Bytes FlowRecord(int version)
{
    // Versions 2 and 3 differ in meaning, not in size: both put one signed number after the speed,
    // a turn flag in the first and an orientation in the second. The sprite record follows
    // whatever the version added.
    Bytes bytes = Bytes().Header(u"QN_FlowConstructor", version);
    bytes.U32(135).U32(6).U32(8).F32(120.5f);
    if (version == 2)
        bytes.I32(7);
    if (version >= 3)
        bytes.I32(3);
    if (version >= 4)
    {
        // The mode is 3 in the left edge's row alone, so testing for it picks out that edge for
        // the odd version number.
        for (const EdgeFields& e : kRecordEdges)
            bytes.Append(Bytes()
                             .Header(u"QN_BoundControl", e.mode == 3 ? 5 : 1)
                             .I32(e.mode)
                             .U32(e.fadeOut)
                             .U32(e.fadeIn)
                             .U32(e.minimum)
                             .U32(e.maximum));
    }
    return bytes.Append(SpriteRecord(7));
}

Bytes RainRecord()
{
    // The rain stores no fields of its own: its record is a header around a whole flow record,
    // including the flow's own header and version.
    return Bytes().Header(u"QN_RainConstructor", 1).Append(FlowRecord(4));
}

// The tolerance of 1e-3 suits vectors whose length is a speed of up to 2000. The w of 0 is
// compared exactly, as it marks a direction that a matrix's translation must not move.
void ExpectVector(const D3DXVECTOR4& v, float x, float y, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
    EXPECT_NEAR(v.z, 0.0f, 1e-5f) << what;
    EXPECT_EQ(v.w, 0.0f) << what;
}

void ExpectAxis(const D3DXVECTOR3& axis, float x, float y, const char* what)
{
    EXPECT_NEAR(axis.x, x, 1e-5f) << what;
    EXPECT_NEAR(axis.y, y, 1e-5f) << what;
    EXPECT_NEAR(axis.z, 0.0f, 1e-5f) << what;
}

// The runtime copy of a flow at 100 pixels a second in that direction.
QN_FlowConstructor FlowToward(unsigned int direction)
{
    // Writing to value does not work out the direction vectors again; the copy constructor does,
    // from the stored fields. Returning the plain flow instead of a copy would leave its vectors
    // without this direction.
    QN_FlowConstructor flow;
    flow.speed = 100.0f;
    flow.direction.value = direction;
    return QN_FlowConstructor(flow);
}
} // namespace

TEST(FlowRecord, EveryVersionCarriesItsFieldsAndTheSpriteRecord)
{
    const struct
    {
        const char* what;
        int version;
        int orientation;
        bool edgesRead;
    } cases[] = {
        {"version 1: upright, default edges", 1, 0, false},
        {"version 2: a non-zero turn flag turns with the flow", 2, 1, false},
        {"version 3: the orientation", 3, 3, false},
        {"version 4: the edges", 4, 3, true},
    };
    for (const auto& c : cases)
    {
        ChangeCounter heard;
        QN_FlowConstructor flow;
        // The orientation starts at 2, a value no case expects, so version 1 passes only if
        // reading sets it back to 0 although its record holds no orientation.
        flow.orientation.value = 2;
        // The counter is declared before the flow, so it outlives the object that keeps its
        // address.
        flow.direction.AppendListener(&heard);
        ASSERT_TRUE(ReadRecordInto(FlowRecord(c.version), flow)) << c.what;
        EXPECT_EQ(flow.direction.value, 135u) << c.what;
        EXPECT_EQ(flow.wobbleAmplitude.value, 6u) << c.what;
        EXPECT_EQ(flow.wobbleRate.value, 8u) << c.what;
        EXPECT_EQ(flow.speed, 120.5f) << c.what;
        EXPECT_EQ(flow.orientation.value, c.orientation) << c.what;
        EXPECT_EQ(heard.changes, 0) << c.what << ": the direction told its listeners";
        EXPECT_EQ(flow.name, u"statue") << c.what << ": the sprite record was not read";
        EXPECT_EQ(flow.count.value, 3u) << c.what;
        EXPECT_EQ(flow.spriteSpeed.value, 150u) << c.what;
        for (int i = 0; i < 4; ++i)
        {
            const QN_BoundControl& edge = flow.Edges()[i];
            // Before version 4 the record has no edges, and each edge must then show zeros in
            // every field.
            const EdgeFields expected = c.edgesRead ? kRecordEdges[i] : EdgeFields{0, 0, 0, 0, 0};
            EXPECT_EQ(edge.edge, i) << c.what;
            EXPECT_EQ(edge.mode.value, expected.mode) << c.what << ", edge " << i;
            EXPECT_EQ(edge.fadeOutTime.value, expected.fadeOut) << c.what << ", edge " << i;
            EXPECT_EQ(edge.fadeInTime.value, expected.fadeIn) << c.what << ", edge " << i;
            EXPECT_EQ(edge.minimumDelay.value, expected.minimum) << c.what << ", edge " << i;
            EXPECT_EQ(edge.maximumDelay.value, expected.maximum) << c.what << ", edge " << i;
        }
        // The runtime copy derives the wobble and the vectors from what was stored.
        const QN_FlowConstructor copy(flow);
        // The derived wobble is three times the raw amplitude, 6 giving 18, and a quarter of the
        // raw rate, 8 giving 2.
        EXPECT_FLOAT_EQ(copy.wobbleAmplitude.Result(), 18.0f) << c.what;
        EXPECT_FLOAT_EQ(copy.wobbleRate.Result(), 2.0f) << c.what;
        // At 135 degrees cos is -0.7071 and sin is 0.7071. With the speed of 120.5 the direction
        // is (speed x cos, -speed x sin), so both parts are -85.2064. The normal (sin, cos) keeps
        // length 1 and takes no speed.
        ExpectVector(copy.DirectionVector(), -85.2064f, -85.2064f, c.what);
        ExpectVector(copy.NormalVector(), 0.707107f, -0.707107f, c.what);
        EXPECT_EQ(copy.Edges()[3].fadeOutTime.value, c.edgesRead ? 401u : 0u) << c.what;
    }
    // The loop's version 2 record has a flag of 7, which becomes orientation 1. This one has the
    // flag 0, the other half of that rule, with the remaining flow fields zero as well.
    Bytes upright = Bytes().Header(u"QN_FlowConstructor", 2).U32(0).U32(0).U32(0).F32(0).I32(0);
    QN_FlowConstructor turnedOff;
    ASSERT_TRUE(ReadRecordInto(upright.Append(SpriteRecord(7)), turnedOff));
    EXPECT_EQ(turnedOff.orientation.value, 0) << "a turn flag of 0 stays upright";
}

TEST(FlowRecord, TheRainCarriesTheFlowRecord)
{
    QN_RainConstructor rain;
    ASSERT_TRUE(ReadRecordInto(RainRecord(), rain));
    EXPECT_EQ(rain.direction.value, 135u);
    EXPECT_EQ(rain.orientation.value, 3);
    EXPECT_EQ(rain.Edges()[1].minimumDelay.value, 203u);
    EXPECT_EQ(rain.name, u"statue");
}

TEST(FlowRecord, EachClassIsReadByItsNameWritesWhatItReadsAndRefusesACutRecord)
{
    ExpectWrittenAsReadAndFoundByName<QN_FlowConstructor>(FlowRecord(4).Get());
    ExpectWrittenAsReadAndFoundByName<QN_FlowConstructor>(FlowRecord(1).Get());
    ExpectWrittenAsReadAndFoundByName<QN_RainConstructor>(RainRecord().Get());
    // Version 4 is cut to cover the nested edge records and version 2 to cover the older layout
    // with the turn flag.
    ExpectEveryCutRefused<QN_FlowConstructor>(FlowRecord(4).Get());
    ExpectEveryCutRefused<QN_FlowConstructor>(FlowRecord(2).Get());
    ExpectEveryCutRefused<QN_RainConstructor>(RainRecord().Get());
}

TEST_F(FlowTest, TheDirectionGivesTheDirectionAndNormalVectors)
{
    // The direction is (100 cos, -100 sin) and the normal (sin, cos). 400 is brought down to 40 by
    // whole turns and must give the same four numbers as 40.
    const struct
    {
        const char* what;
        unsigned int direction;
        float dx, dy, nx, ny;
    } cases[] = {
        {"0: right", 0, 100, 0, 0, 1},
        {"90: up the screen", 90, 0, -100, 1, 0},
        {"180: left", 180, -100, 0, 0, -1},
        {"270: down the screen", 270, 0, 100, -1, 0},
        {"40", 40, 76.6044f, -64.2788f, 0.642788f, 0.766044f},
        {"400 acts as 40, not as some four billion degrees", 400, 76.6044f, -64.2788f, 0.642788f,
         0.766044f},
    };
    for (const auto& c : cases)
    {
        const QN_FlowConstructor flow = FlowToward(c.direction);
        ExpectVector(flow.DirectionVector(), c.dx, c.dy, c.what);
        ExpectVector(flow.NormalVector(), c.nx, c.ny, c.what);
    }
}

TEST_F(FlowTest, TheVectorsTakeTheSpeedOnlyWhenTheDirectionChanges)
{
    QN_FlowConstructor flow;
    flow.speed = 100.0f;
    // SetValue tells the direction's listeners, and that is what works the vectors out again, with
    // the speed as it is at that moment. Assigning to value would leave them as they were.
    flow.direction.SetValue(90);
    ExpectVector(flow.DirectionVector(), 0, -100, "the direction changed");
    // The speed is a plain float that announces nothing, so the stored vector keeps its length of
    // 100 until the direction is next set. Code that changes the speed alone has to allow for
    // this.
    flow.speed = 50.0f;
    ExpectVector(flow.DirectionVector(), 0, -100, "only the speed changed");
    flow.direction.SetValue(180);
    ExpectVector(flow.DirectionVector(), -50, 0, "the next direction change");
}

TEST_F(FlowTest, SpritesMoveTheFlowsWayWithTheirWobbleAcrossIt)
{
    // One frame of 0.1 s from (400, 300); amplitude raw 10 is 30 pixels a second per unit.
    const struct
    {
        // The flow covers 100 x 0.1 = 10 pixels a frame. An amplitude of 30 with a wobble of 0.5
        // adds 1.5 along the normal (0, 1), giving y 301.5. At 270 the normal is (-1, 0), so a
        // wobble of -1 adds 3 to x.
        const char* what;
        unsigned int direction;
        unsigned int amplitude;
        float wobble;
        float scale;
        float x, y;
    } cases[] = {
        {"0 moves right", 0, 0, 0.0f, 1.0f, 410, 300},
        {"90 moves up", 90, 0, 0.0f, 1.0f, 400, 290},
        {"180 moves left", 180, 0, 0.0f, 1.0f, 390, 300},
        {"270 moves down", 270, 0, 0.0f, 1.0f, 400, 310},
        {"a wobble of 0.5 drifts along the normal", 0, 10, 0.5f, 1.0f, 410, 301.5f},
        {"a negative wobble drifts the other way", 270, 10, -1.0f, 1.0f, 403, 310},
        {"the scale multiplies both", 0, 10, 0.5f, 2.0f, 420, 303},
    };
    for (const auto& c : cases)
    {
        QN_FlowConstructor flow = FlowToward(c.direction);
        // SetValue refreshes the derived amplitude on this object, so no further copy is needed
        // before the frame.
        flow.wobbleAmplitude.SetValue(c.amplitude);
        SpriteParticle sprite = SpriteAt(400.0f, 300.0f, 10.0f);
        // motion[1].z holds the sprite's own share of the amplitude, between -1 and 1. Its sign
        // picks the side of the flow it drifts to.
        sprite.motion[1].z = c.wobble;
        sprite.sizeFactor = c.scale;
        Frame(flow, sprite);
        EXPECT_NEAR(sprite.position.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(sprite.position.y, c.y, 1e-3f) << c.what;
        EXPECT_EQ(sprite.edgeIndex, kNone) << c.what;
    }
}

TEST_F(FlowTest, WithoutSpeedOrWobbleSpritesStandAndNoEdgeActs)
{
    QN_FlowConstructor flow;
    flow.wobbleAmplitude.SetValue(10);
    // With a half extent of 10 the sprite reaches to 805, five pixels over the right side. Being
    // over a side is not enough for an edge to act: the sprite must also be moving.
    SpriteParticle sprite = SpriteAt(795.0f, 300.0f, 10.0f);
    sprite.motion[1].z = 0.0f;
    for (int i = 0; i < 30; ++i)
        Frame(flow, sprite);
    EXPECT_EQ(sprite.position, D3DXVECTOR3(795.0f, 300.0f, 0.0f));
    EXPECT_EQ(sprite.edgeIndex, kNone);
    EXPECT_EQ(sprite.alphaFactor, 1.0f);
}

TEST_F(FlowTest, ASpriteReflectedAtTheRightKeepsItsWobble)
{
    QN_FlowConstructor flow = FlowToward(0);
    flow.Edges()[kRight].mode.value = QN_BoundControl::kReflect;
    flow.wobbleAmplitude.SetValue(10);
    // The sprite's right side is at 795, and one frame of 10 pixels takes it to 805, past the
    // picture's 800, so the very first frame reflects it.
    SpriteParticle sprite = SpriteAt(785.0f, 300.0f, 10.0f);
    sprite.motion[1].z = 0.3f;
    Frame(flow, sprite);
    EXPECT_EQ(sprite.motion[0].x, -1.0f) << "the direction component turns";
    EXPECT_EQ(sprite.motion[0].y, 1.0f);
    EXPECT_EQ(sprite.motion[1].z, 0.3f) << "the wobble is kept";
    EXPECT_EQ(sprite.edgeIndex, kRight);
    const float x = sprite.position.x;
    // The right edge still holds the sprite in the second frame. It must not turn it a second
    // time, or the sprite would stay stuck at the side instead of moving away.
    Frame(flow, sprite);
    EXPECT_LT(sprite.position.x, x) << "it moves back left";
}

TEST_F(FlowTest, ANewSpriteTakesTheFlowsMultipliersAWobbleAndAPointOfTheRectangle)
{
    QN_FlowConstructor flow = FlowToward(0);
    flow.size.value = 40;
    flow.colour.value = 0x00336699;
    flow.transparency.SetValue(50);
    flow.left = 0.25f;
    flow.right = 0.5f;
    // The expected numbers are drawn from the same seed in the order InitParticle draws them:
    // wobble, x, y. Another draw put before or between them changes every later value and fails
    // here.
    QuorrixSeedRandom(7);
    const float wobble = QuorrixRandUnit() * 2.0f - 1.0f;
    // The rectangle from 0.25 to 0.5 of 800 pixels starts at 200 and is 200 wide. The height is
    // left at its default, the whole 600.
    const float x = QuorrixRandUnit() * 200.0f + 200.0f;
    const float y = QuorrixRandUnit() * 600.0f;
    // Seeding again rewinds the generator, so InitParticle gets the same three numbers that were
    // just used up.
    QuorrixSeedRandom(7);
    SpriteParticle sprite;
    // The scale has to be set before the call, because the half extents are worked out from it: 40
    // x 1.5 / 2 = 30.
    sprite.sizeFactor = 1.5f;
    flow.InitParticle(sprite);
    EXPECT_EQ(sprite.motion[0], D3DXVECTOR3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(sprite.motion[1], D3DXVECTOR3(0.0f, 0.0f, wobble)) << "the wobble is drawn first";
    EXPECT_FLOAT_EQ(sprite.position.x, x);
    EXPECT_FLOAT_EQ(sprite.position.y, y);
    EXPECT_EQ(sprite.halfWidth, 30.0f) << "size x scale / 2";
    // The stored colour has red in its lowest byte and the sprite's colour has blue there, so
    // 0x336699 turns into 0x996633. Half of 255 is 127.5, cut down to 0x7F.
    EXPECT_EQ(sprite.colour, 0x7F996633u) << "the tint with the alpha byte of 50 %";
}

TEST_F(FlowTest, TheOrientationTurnsOrMirrorsTheSprite)
{
    // Turned with the flow, the x axis is the flow's direction and the y axis its normal: at 90
    // these are (0, -1) and (1, 0). Mirroring flips the sign of one axis and leaves the sprite
    // upright.
    const struct
    {
        const char* what;
        int orientation;
        unsigned int direction;
        // Axes after the sprite is made, then after one frame.
        float madeX[2], madeY[2];
        float movedX[2], movedY[2];
    } cases[] = {
        {"upright whatever the flow", 0, 90, {1, 0}, {0, 1}, {1, 0}, {0, 1}},
        {"turned with a flow upwards", 1, 90, {0, -1}, {1, 0}, {0, -1}, {1, 0}},
        {"mirrored by x: flowing left", 2, 180, {0.5f, 0.5f}, {0.5f, 0.5f}, {-1, 0}, {0, 1}},
        {"mirrored by x: flowing right", 2, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 1}},
        {"mirrored by y: flowing up", 3, 90, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, -1}},
        {"mirrored by y: flowing down", 3, 270, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 1}},
    };
    for (const auto& c : cases)
    {
        QN_FlowConstructor flow = FlowToward(c.direction);
        flow.orientation.value = c.orientation;
        SpriteParticle sprite;
        // The mirroring orientations leave the axes to the frames.
        sprite.xAxis = sprite.yAxis = D3DXVECTOR3(0.5f, 0.5f, 0.0f);
        flow.InitParticle(sprite);
        ExpectAxis(sprite.xAxis, c.madeX[0], c.madeX[1], c.what);
        ExpectAxis(sprite.yAxis, c.madeY[0], c.madeY[1], c.what);
        // InitParticle put the sprite at a random point, possibly near a side. Moving it to the
        // middle keeps the edges out of the frame that follows.
        sprite.position = D3DXVECTOR3(400.0f, 300.0f, 0.0f);
        Frame(flow, sprite);
        ExpectAxis(sprite.xAxis, c.movedX[0], c.movedX[1], c.what);
        ExpectAxis(sprite.yAxis, c.movedY[0], c.movedY[1], c.what);
    }
}

TEST_F(FlowTest, TheWobbleChangesOnlyAtTheRateAndNeverAtRateZero)
{
    // Rate 0: ten seconds of frames and the wobble and its timer stand.
    QN_FlowConstructor still = FlowToward(0);
    SpriteParticle sprite = SpriteAt(400.0f, 300.0f, 1.0f);
    sprite.motion[1].z = 0.25f;
    for (int i = 0; i < 100; ++i)
        Frame(still, sprite);
    EXPECT_EQ(sprite.motion[1].z, 0.25f);
    // edgeWords[0] holds the running time of the last wobble change, and 0 means there has been
    // none.
    EXPECT_EQ(sprite.edgeWords[0], 0.0f);

    // Raw 4 is once a second: the timer takes the running time at the first frame past 1 s, and
    // the wobble changes on odd draws only.
    std::set<bool> changed;
    // Whether the wobble is replaced depends on one random draw, so a single seed could show only
    // one outcome. Forty seeds are enough to see both, and the fixed seeds make the result
    // repeatable.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        QuorrixSeedRandom(seed);
        QN_FlowConstructor flow = FlowToward(0);
        flow.wobbleRate.SetValue(4);
        SpriteParticle moving = SpriteAt(400.0f, 300.0f, 1.0f);
        moving.motion[1].z = 0.25f;
        float before = 0.0f;
        // The limit of 2 seconds ends the loop even if the timer is never set; the checks after it
        // then fail instead of the test hanging.
        while (moving.edgeWords[0] == 0.0f && flow.RunningTime() < 2.0f)
        {
            before = flow.RunningTime();
            Frame(flow, moving);
        }
        // The frame before the change was at 1 s or earlier and the frame of the change is later
        // than 1 s, so the change came at the first possible frame, neither early nor skipped.
        EXPECT_LE(before, 1.0f) << "seed " << seed;
        EXPECT_GT(flow.RunningTime(), 1.0f) << "seed " << seed;
        EXPECT_EQ(moving.edgeWords[0], flow.RunningTime()) << "seed " << seed;
        EXPECT_GE(moving.motion[1].z, -1.0f) << "seed " << seed;
        EXPECT_LE(moving.motion[1].z, 1.0f) << "seed " << seed;
        // The set keeps each outcome once, so a size of 2 means that some seeds replaced the
        // wobble and others left it. The timer moves on in both cases.
        changed.insert(moving.motion[1].z != 0.25f);
    }
    EXPECT_EQ(changed.size(), 2u) << "the wobble changed always or never, not on odd draws";
}

TEST_F(FlowTest, AFadingTimeLineDrawsFewerSprites)
{
    // The product is cut down, not rounded: 10 x 0.55 = 5.5 draws 5. A count of 1 is exempt from
    // the intensity, as it would otherwise vanish at anything below 1.
    const struct
    {
        const char* what;
        unsigned int count;
        float intensity;
        int32_t drawn;
    } cases[] = {
        {"10 at 0.55 draws 5", 10, 0.55f, 5},
        {"10 at full intensity", 10, 1.0f, 10},
        {"10 faded out", 10, 0.0f, 0},
        {"a single sprite always", 1, 0.55f, 1},
        {"a single sprite faded out", 1, 0.0f, 1},
        {"none", 0, 1.0f, 0},
        {"an intensity above 1 draws no more than the count", 10, 1.5f, 10},
    };
    for (const auto& c : cases)
    {
        QN_FlowConstructor flow;
        flow.count.value = c.count;
        SetIntensity(flow, c.intensity);
        EXPECT_EQ(flow.GetCount(), c.drawn) << c.what;
    }
}

TEST_F(FlowTest, TheFlowsDefaultsAndItsExport)
{
    QN_FlowConstructor flow;
    EXPECT_EQ(flow.timing.flags & 1, 1) << "timing bit 0";
    EXPECT_FALSE(flow.eventFlag);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(flow.Edges()[i].edge, i) << "the edges top, bottom, left, right";
        EXPECT_EQ(flow.Edges()[i].mode.value, QN_BoundControl::kRespawn);
    }
    // The event flag alone decides here: 1000 frames without it do not fill a segment, and with it
    // even 0 frames do.
    EXPECT_FALSE(flow.IsExportSegmentFull(1000)) << "no sprite waited";
    flow.eventFlag = true;
    EXPECT_TRUE(flow.IsExportSegmentFull(0));
    const std::unique_ptr<QN_ParticleSystemCtrl> clone = flow.Clone();
    EXPECT_NE(dynamic_cast<QN_FlowConstructor*>(clone.get()), nullptr);
}

TEST_F(FlowTest, ACopysEdgesAskAboutTheCopysRectangle)
{
    std::unique_ptr<QN_ParticleSystemCtrl> clone;
    {
        QN_FlowConstructor flow = FlowToward(0);
        // Half of the 800 pixels puts the flow's right side at x = 400. The clone is taken while
        // this value stands.
        flow.right = 0.5f;
        flow.Edges()[kRight].mode.value = QN_BoundControl::kReflect;
        clone = flow.Clone();
        // Changing the original after the clone tells the two rectangles apart: an edge still
        // asking the original would find its side at 800 and not act at 400.
        flow.right = 1.0f;
    }
    // The original is gone; the copy reflects at its own right side, x = 400.
    auto& copy = static_cast<QN_FlowConstructor&>(*clone);
    // The sprite's right side starts at 395 and one frame brings it to 405, past the copy's side
    // at 400 but far from 800.
    SpriteParticle sprite = SpriteAt(385.0f, 300.0f, 10.0f);
    Frame(copy, sprite);
    EXPECT_EQ(sprite.motion[0].x, -1.0f);
    EXPECT_EQ(sprite.edgeIndex, kRight);
    EXPECT_EQ(copy.Edges()[kRight].mode.value, QN_BoundControl::kReflect);
}

TEST_F(FlowTest, TheRainFallsFastTurnedAlongTheFall)
{
    const QN_RainConstructor preset;
    EXPECT_EQ(preset.direction.value, 270u);
    EXPECT_EQ(preset.speed, 2000.0f);
    EXPECT_EQ(preset.wobbleAmplitude.value, 0u);
    EXPECT_EQ(preset.scaleMinimum, 0.5f);
    EXPECT_EQ(preset.scaleMaximum, 1.0f);
    EXPECT_EQ(preset.orientation.value, QN_FlowConstructor::kTurnedWithFlow);
    EXPECT_EQ(preset.timing.flags & 1, 1);
    const std::unique_ptr<QN_ParticleSystemCtrl> clone = preset.Clone();
    auto* rain = dynamic_cast<QN_RainConstructor*>(clone.get());
    ASSERT_NE(rain, nullptr);
    // The preset only holds a direction of 270 and a speed of 2000; the clone has the vector
    // worked out from them.
    ExpectVector(rain->DirectionVector(), 0, 2000, "falling down the screen");
    // The rain replaces the flow's rule with a frame count: 1 is not enough, 2 is, and a set event
    // flag makes no difference.
    EXPECT_FALSE(rain->IsExportSegmentFull(1));
    EXPECT_TRUE(rain->IsExportSegmentFull(2)) << "a segment after every second frame";
    rain->eventFlag = true;
    EXPECT_FALSE(rain->IsExportSegmentFull(0)) << "the event flag is the flow's rule only";

    // The rain takes the axes of a turned flow and turns both a quarter back, (x, y) becoming (y,
    // -x). For a fall at 270 the flow's axes (0, 1) and (-1, 0) become (1, 0) and (0, 1), so a
    // picture drawn upright stays upright.
    const struct
    {
        const char* what;
        unsigned int direction;
        int orientation;
        float x[2], y[2];
    } cases[] = {
        {"falling: the streak stands upright", 270, 1, {1, 0}, {0, 1}},
        {"flowing right: a quarter turn back", 0, 1, {0, -1}, {1, 0}},
        {"upright: not turned", 0, 0, {1, 0}, {0, 1}},
    };
    for (const auto& c : cases)
    {
        QN_RainConstructor source;
        source.direction.value = c.direction;
        source.orientation.value = c.orientation;
        source.colour.value = 0x00FFFFFF;
        // The fields above are set by value, so the rain is copied after them; the copy's vectors
        // then match this case's direction.
        QN_RainConstructor streaks(source);
        SpriteParticle sprite;
        streaks.InitParticle(sprite);
        EXPECT_GE(sprite.alphaFactor, 0.0f) << c.what;
        EXPECT_LE(sprite.alphaFactor, 1.0f) << c.what;
        // The alpha byte is cut down, not rounded, so a factor of 0.5 gives 127. The test repeats
        // that conversion to compare exactly.
        EXPECT_EQ(sprite.colour >> 24, static_cast<uint32_t>(255.0f * sprite.alphaFactor))
            << c.what << ": the colour takes the random alpha";
        ExpectAxis(sprite.xAxis, c.x[0], c.x[1], c.what);
        ExpectAxis(sprite.yAxis, c.y[0], c.y[1], c.what);
    }
}

TEST_F(FlowTest, TheRainsAlphaPulsesBetweenItsBoundsAndAFadedStreakIsMadeAgain)
{
    // Bounds 0.2 and 0.9; one frame of 0.1 s.
    const struct
    {
        const char* what;
        float alpha;
        float spin;
        float expectedAlpha;
        float expectedSpin;
        bool remade;
    } cases[] = {
        {"within the bounds", 0.5f, 1.0f, 0.6f, 1.0f, false},
        {"past the maximum: held there and turned", 0.85f, 1.0f, 0.9f, -1.0f, false},
        {"below the minimum: made again at the minimum, turned", 0.25f, -1.0f, 0.2f, 1.0f, true},
    };
    for (const auto& c : cases)
    {
        QN_RainConstructor source;
        source.alphaMinimum = 0.2f;
        source.alphaMaximum = 0.9f;
        // New points now lie at x = 400 or beyond while the sprite starts at 100. The rain falls
        // straight down without wobble, so an x of 400 or more can only come from a new point.
        source.left = 0.5f;
        QN_RainConstructor rain(source);
        SpriteParticle sprite = SpriteAt(100.0f, 300.0f, 10.0f);
        sprite.alphaFactor = c.alpha;
        sprite.spin = c.spin;
        // Set beforehand to show that making a streak again leaves the edge state alone.
        sprite.edgeIndex = kLeft;
        Frame(rain, sprite);
        EXPECT_NEAR(sprite.alphaFactor, c.expectedAlpha, 1e-5f) << c.what;
        EXPECT_EQ(sprite.spin, c.expectedSpin) << c.what;
        EXPECT_EQ(sprite.position.x >= 400.0f, c.remade) << c.what << ": a new random point";
        EXPECT_EQ(sprite.edgeIndex, kLeft) << c.what << ": the edge state is kept";
        EXPECT_EQ(sprite.colour >> 24, static_cast<uint32_t>(255.0f * sprite.alphaFactor))
            << c.what;
    }
}

TEST_F(FlowTest, ARainStreakThatLeavesIsNeverRespawnedAtTheEdge)
{
    QN_RainConstructor source;
    QN_RainConstructor rain(source);
    // The sprite's lower side is already at 600, the bottom of the picture, so the first frame
    // takes it over the edge.
    SpriteParticle sprite = SpriteAt(400.0f, 590.0f, 10.0f);
    sprite.alphaFactor = 0.5f;
    for (int i = 0; i < 30; ++i)
        Frame(rain, sprite);
    // The preset's 2000 pixels a second are 200 a frame, so thirty frames carry it from 590 to
    // about 6590. A respawn at any time would have brought it back near the picture.
    EXPECT_GT(sprite.position.y, 5000.0f) << "it keeps falling";
    // The edges still have their default mode, which is to respawn. The rain holds that back, and
    // a streak is given a new point by its pulsing alpha instead.
    EXPECT_EQ(sprite.edgeTiming.respawned, 0);
    EXPECT_EQ(sprite.edgeFlag, 0);
    EXPECT_EQ(sprite.edgeIndex, kBottom) << "the bottom edge still holds it";
    EXPECT_EQ(sprite.alphaFactor, 0.5f) << "the edge's fade leaves the alpha";
}
