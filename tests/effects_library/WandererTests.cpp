// Fish, birds and ghosts: their records laid out by hand, where a new sprite swims from, how it
// turns at the edges and changes pace, how a bird keeps its speed and how a ghost fades with its
// time line and comes back somewhere else.
#include "effects/sprites/Wanderers.h"
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "particles/sprites/SpriteParticle.h"
#include "tests/effects_library/SpriteRecords.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using generator_test::ExpectEveryCutRefused;
using generator_test::ExpectWrittenAsReadAndFoundByName;
using generator_test::ReadRecordInto;
using sprite_test::SpriteRecord;
using timing_test::Bytes;
using timing_test::ScriptedLine;

namespace
{
// Limits 12.5 across and 7.25 up and down, then the sprite record.
Bytes FishRecord(int version = 1)
{
    // The limits come before the sprite record, so a reader that skipped or swapped one would
    // misread every sprite field after it.
    return Bytes()
        .Header(u"QN_FishConstructor", version)
        .F32(12.5f)
        .F32(7.25f)
        .Append(SpriteRecord(7));
}

Bytes BirdRecord()
{
    // A whole fish record, header included, is nested behind the bird's own header, so each level
    // has a version of its own.
    return Bytes().Header(u"QN_BirdConstructor", 1).Append(FishRecord());
}

Bytes GhostRecord(int version)
{
    // Only the ghost's header takes the given version; the nested fish stays at version 1, so a
    // difference between two ghosts comes from the ghost's own reading.
    return Bytes().Header(u"QN_GhostConstructor", version).Append(FishRecord());
}

void ExpectFishFields(const QN_FishConstructor& fish, const char* what)
{
    // 12.5 and 7.25 are exact in binary, so plain equality is enough here. Checking the last
    // sprite field as well as the first ones shows that reading stayed aligned to the end.
    EXPECT_EQ(fish.limits.horizontal, 12.5f) << what;
    EXPECT_EQ(fish.limits.vertical, 7.25f) << what;
    EXPECT_EQ(fish.name, u"statue") << what << ": the sprite record was not read";
    EXPECT_EQ(fish.count.value, 3u) << what;
    EXPECT_EQ(fish.colour.value, 0x00112233u) << what;
    EXPECT_EQ(fish.spriteSpeed.value, 150u) << what << ": the sprite record's last field";
}

// A current document whose layer shows an 800 x 600 picture.
class WandererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The placement and the changes of pace draw from this generator, so a fixed seed makes
        // the coordinates expected below repeatable.
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
    }
    // Runs before the fixture's members are destroyed, so the current document never points at a
    // dead m_document.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // A sprite made as the sprite array makes one: its scale, then its sign, then the effect's
    // placement.
    static SpriteParticle Made(QN_BaseSpriteProp& control)
    {
        SpriteParticle sprite;
        sprite.InitGeometryForRatio(control, 1.0f);
        sprite.InitAppearance(control);
        control.InitParticle(sprite);
        return sprite;
    }

    // A 20 x 10 sprite at the point swimming at the drift, on the clock at rest.
    static SpriteParticle SwimmingAt(float x, float y, float vx, float vy)
    {
        SpriteParticle sprite;
        sprite.position = D3DXVECTOR3(x, y, 0.0f);
        sprite.motion[1] = D3DXVECTOR3(vx, vy, 0.0f);
        // The sign of the half width is the mirroring: negative when swimming left. A drift of
        // exactly 0 counts as rightwards and gives 10. Sign and drift must agree at the start, or
        // the checks for turning would compare against a state no swimming sprite has.
        sprite.halfWidth = vx < 0.0f ? -10.0f : 10.0f;
        sprite.halfHeight = 5.0f;
        return sprite;
    }

private:
    QVI_DocResManager m_document;
};
} // namespace

TEST(WandererRecord, TheFishAndTheBirdCarryTheLimitsAndTheSpriteRecord)
{
    QN_FishConstructor fish;
    ASSERT_TRUE(ReadRecordInto(FishRecord(), fish));
    ExpectFishFields(fish, "fish");
    QN_FishConstructor laterFish;
    ASSERT_TRUE(ReadRecordInto(FishRecord(9), laterFish)) << "the fish's version is not examined";
    ExpectFishFields(laterFish, "fish of version 9");
    QN_BirdConstructor bird;
    ASSERT_TRUE(ReadRecordInto(BirdRecord(), bird));
    ExpectFishFields(bird, "bird");
    EXPECT_EQ(bird.limits.horizontal, 12.5f);
}

TEST(WandererRecord, AnOlderGhostGetsARandomLineWithFadesOfOneAndAHalfSeconds)
{
    QN_GhostConstructor older;
    ASSERT_TRUE(ReadRecordInto(GhostRecord(1), older));
    ExpectFishFields(older, "ghost of version 1");
    // The cast tells the replaced line from the one in the record; the assertion has to stop the
    // test on null because the line is dereferenced below.
    const auto* line = dynamic_cast<const QVI_RandomTimeLine*>(older.timing.Current());
    ASSERT_NE(line, nullptr) << "the record's continuous line stayed";
    EXPECT_EQ(older.timing.Type(), QVI_SmartTiming::kRandom);
    EXPECT_EQ(line->hiddenRange.minimum.value, 0u);
    EXPECT_EQ(line->hiddenRange.maximum.value, 0u);
    EXPECT_EQ(line->shownRange.minimum.value, 0u);
    EXPECT_EQ(line->shownRange.maximum.value, 0u);
    // Fades are stored in hundredths of a second: 150 is the 1.5 s that Seconds() gives.
    EXPECT_EQ(line->fadeIn.value, 150u);
    EXPECT_EQ(line->fadeOut.value, 150u);
    EXPECT_FLOAT_EQ(line->fadeOut.Seconds(), 1.5f) << "notified: the seconds follow";

    QN_GhostConstructor current;
    ASSERT_TRUE(ReadRecordInto(GhostRecord(2), current));
    ExpectFishFields(current, "ghost of version 2");
    EXPECT_EQ(current.timing.Type(), QVI_SmartTiming::kContinuous) << "version 2 keeps its line";
    EXPECT_EQ(dynamic_cast<const QVI_RandomTimeLine*>(current.timing.Current()), nullptr);
}

TEST(WandererRecord, EachClassIsFoundByItsNameWritesWhatItReadAndRefusesACutRecord)
{
    ExpectWrittenAsReadAndFoundByName<QN_FishConstructor>(FishRecord().Get());
    ExpectWrittenAsReadAndFoundByName<QN_BirdConstructor>(BirdRecord().Get());
    // Version 2 is needed for the round trip: reading version 1 puts a random line in place of the
    // stored one, so the bytes written would not match those read.
    ExpectWrittenAsReadAndFoundByName<QN_GhostConstructor>(GhostRecord(2).Get());
    ExpectEveryCutRefused<QN_FishConstructor>(FishRecord().Get());
    ExpectEveryCutRefused<QN_BirdConstructor>(BirdRecord().Get());
    // Cut at version 1, so the path that replaces the time line must refuse a short record too.
    ExpectEveryCutRefused<QN_GhostConstructor>(GhostRecord(1).Get());
}

TEST(WandererRecord, TheGhostPresetsAreSlowerHalfTransparentAndFadeWithTheTimeLine)
{
    const QN_GhostConstructor ghost;
    EXPECT_EQ(ghost.limits.horizontal, 50.0f);
    EXPECT_EQ(ghost.limits.vertical, 50.0f);
    EXPECT_EQ(ghost.alphaRate, 0.66f);
    // Half of 255 is 127.5, cut down to 127.
    EXPECT_EQ(ghost.Alpha(), 127) << "transparency 50 % was not told to the alpha byte";
    EXPECT_EQ(ghost.timing.flags & 1, 1);
    EXPECT_EQ(ghost.timing.timeMode.value, 1);
    const QN_FishConstructor fish;
    EXPECT_EQ(fish.limits.horizontal, 80.0f);
    EXPECT_EQ(fish.limits.vertical, 50.0f);
    EXPECT_EQ(fish.Alpha(), 255);
}

TEST_F(WandererTest, ANewFishSwimsFromARandomPointFacingItsWay)
{
    QN_FishConstructor fish;
    fish.size.value = 40;
    const SpriteParticle sprite = Made(fish);
    // These values belong to seed 1 and to the order of the draws made while the sprite is built;
    // adding, removing or reordering a draw shifts them. The drift stays within the limits of 80
    // across and 50 up and down.
    EXPECT_NEAR(sprite.motion[1].x, -49.07f, 0.01f);
    EXPECT_NEAR(sprite.motion[1].y, 30.87f, 0.01f);
    EXPECT_EQ(sprite.motion[1].z, 0.0f);
    EXPECT_NEAR(sprite.position.x, 468.01f, 0.01f);
    EXPECT_NEAR(sprite.position.y, 287.92f, 0.01f);
    // Size 40 gives half extents of 20, and the negative x drift turns the width's sign.
    EXPECT_EQ(sprite.halfWidth, -20.0f) << "swimming left: mirrored";
    EXPECT_EQ(sprite.halfHeight, 20.0f);
    EXPECT_EQ(sprite.motion[0], D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

TEST_F(WandererTest, AFishTurnsWhollyBeyondASideButAsSoonAsItReachesTheTopOrBottom)
{
    // The sprite is 20 x 10 in an 800 x 600 picture. At x 805 its left edge is at 795, still
    // inside; at 811 it is at 801, so it turns. On the left, -9 leaves the right edge at 1 and -11
    // puts it at -1. Vertically the near edge decides: y 4 reaches -1 and y 596 reaches 601.
    // Turning across flips the half width as well, turning up or down does not.
    const struct
    {
        const char* what;
        float x, y, vx, vy;
        float turnedVx, turnedVy, halfWidth;
        bool turned;
    } cases[] = {
        {"inside", 400, 300, 30, 20, 30, 20, 10, false},
        {"right edge under the sprite", 805, 300, 30, 20, 30, 20, 10, false},
        {"wholly beyond the right", 811, 300, 30, 20, -30, 20, -10, true},
        {"wholly beyond the left", -11, 300, -30, 20, 30, 20, 10, true},
        {"left edge under the sprite", -9, 300, -30, 20, -30, 20, -10, false},
        {"reaching over the top", 400, 4, 30, -20, 30, 20, 10, true},
        {"reaching over the bottom", 400, 596, 30, 20, 30, -20, 10, true},
        {"beyond a corner turns both ways", 811, 596, 30, 20, -30, -20, -10, true},
    };
    for (const auto& c : cases)
    {
        // A new fish for each case, so an event flag raised by one case cannot leak into the next.
        QN_FishConstructor fish;
        SpriteParticle sprite = SwimmingAt(c.x, c.y, c.vx, c.vy);
        fish.UpdateParticle(sprite);
        EXPECT_EQ(sprite.motion[1].x, c.turnedVx) << c.what;
        EXPECT_EQ(sprite.motion[1].y, c.turnedVy) << c.what;
        EXPECT_EQ(sprite.halfWidth, c.halfWidth) << c.what;
        EXPECT_EQ(fish.eventFlag, c.turned) << c.what;
        EXPECT_EQ(fish.IsExportSegmentFull(0), c.turned) << c.what << ": the export segment";
    }
    // A sprite taller than the rectangle meets the top first: always downwards.
    QN_FishConstructor fish;
    // At y 300 with a half height of 400 it spans -100 to 700, so both edges are crossed at once;
    // the drift stays at +20.
    SpriteParticle tall = SwimmingAt(400, 300, 30, 20);
    tall.halfHeight = 400.0f;
    fish.UpdateParticle(tall);
    EXPECT_EQ(tall.motion[1].y, 20.0f);
}

TEST_F(WandererTest, AFishChangesPaceAtEvenOddsOnceASecondKeepingItsDirection)
{
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        QN_FishConstructor fish;
        // Local time 1.5: one step of 0.2 s.
        fish.AdvanceTime(1.5f);
        SpriteParticle sprite = SwimmingAt(400, 300, -30, 20);
        // Draws the coin ahead of the fish, then seeds again so the fish meets the same number.
        // This holds only while the decision to change pace is the first draw in UpdateParticle.
        QuorrixSeedRandom(seed);
        const bool changes = QuorrixRandOdd();
        QuorrixSeedRandom(seed);
        fish.UpdateParticle(sprite);
        // The timer moves to the current time whether or not the pace changed, so a refused change
        // also waits a full second for the next chance.
        EXPECT_EQ(sprite.edgeWords[0], 1.5f) << "seed " << seed << ": the pace timer";
        EXPECT_EQ(fish.eventFlag, changes) << "seed " << seed;
        EXPECT_LE(sprite.motion[1].x, 0.0f) << "seed " << seed << ": turned by a change of pace";
        // Only the size is bounded: unlike the x drift, the vertical one may change its sign.
        EXPECT_LE(std::fabs(sprite.motion[1].y), 50.0f) << "seed " << seed;
        // Reads as "kept at -30 exactly when no change was drawn".
        EXPECT_NE(sprite.motion[1].x == -30.0f, changes) << "seed " << seed;

        // Within the second after the timer moved nothing is drawn and nothing changes.
        const D3DXVECTOR3 drift = sprite.motion[1];
        // 2.4 is 0.9 s after the timer's 1.5, just short of the next draw.
        fish.AdvanceTime(2.4f);
        QuorrixSeedRandom(99);
        fish.UpdateParticle(sprite);
        // If the update had drawn anything, this would be the second number of seed 99 or a later
        // one instead of the first.
        const int nextDraw = QuorrixRand();
        QuorrixSeedRandom(99);
        EXPECT_EQ(QuorrixRand(), nextDraw) << "seed " << seed << ": drew within the second";
        EXPECT_EQ(sprite.motion[1], drift) << "seed " << seed;
    }
}

TEST_F(WandererTest, AFishStandingStillInXTakesAPositivePace)
{
    // Seed 2's first draw is odd: the pace changes.
    QuorrixSeedRandom(2);
    // Guards the premise: with an even first draw the pace would stay 0 and the checks below would
    // pass without testing anything.
    ASSERT_TRUE(QuorrixRandOdd());
    QN_FishConstructor fish;
    fish.AdvanceTime(1.5f);
    SpriteParticle sprite = SwimmingAt(400, 300, 0, 0);
    QuorrixSeedRandom(2);
    fish.UpdateParticle(sprite);
    EXPECT_GE(sprite.motion[1].x, 0.0f) << "the sign of +0 is +";
    EXPECT_EQ(sprite.halfWidth, 10.0f) << "not mirrored";
}

TEST_F(WandererTest, WithoutSpeedLimitsTheSpritesStandStill)
{
    QN_FishConstructor fish;
    // Set before the sprite is made, because the placement already draws its drift from the
    // limits.
    fish.limits = {0.0f, 0.0f};
    SpriteParticle sprite = Made(fish);
    const D3DXVECTOR3 start = sprite.position;
    // Thirty steps reach 3.0 s, long enough for the once-a-second change of pace to come up, which
    // must also yield no speed.
    for (int frame = 1; frame <= 30; ++frame)
    {
        fish.AdvanceTime(static_cast<float>(frame) * 0.1f);
        fish.UpdateParticle(sprite);
    }
    EXPECT_EQ(sprite.position, start);
}

TEST_F(WandererTest, ABirdTooSlowIsSpedUpAgainDownwardsAndAlongItsWay)
{
    // Both corrected speeds fit 35 + vy x 15 / 35: -10 gives 30.714 and 10 gives 39.286. Positive
    // y is downwards, so the slow climb ends as a descent, while -40 is beyond 35 in size and is
    // left alone.
    const struct
    {
        const char* what;
        float vx, vy;
        float expectedVy;
    } cases[] = {
        {"slow upwards becomes downwards", 70, -10, 30.714285f},
        {"slow downwards", 70, 10, 39.285713f},
        {"fast enough upwards is kept", 70, -40, -40},
    };
    for (const auto& c : cases)
    {
        QN_BirdConstructor bird;
        SpriteParticle sprite = SwimmingAt(400, 300, c.vx, c.vy);
        bird.UpdateParticle(sprite);
        EXPECT_NEAR(sprite.motion[1].y, c.expectedVy, 1e-4f) << c.what;
        EXPECT_EQ(sprite.motion[1].x, 70.0f) << c.what << ": fast enough across";
    }
    // The vertical drift of 40 is fast enough, so only the x speed needs correcting. 56 is seven
    // tenths of 80, and the sign must survive the correction in both directions.
    for (float vx : {-20.0f, 20.0f})
    {
        QN_BirdConstructor bird;
        SpriteParticle sprite = SwimmingAt(400, 300, vx, 40);
        bird.UpdateParticle(sprite);
        EXPECT_GE(std::fabs(sprite.motion[1].x), 56.0f) << vx;
        EXPECT_LE(std::fabs(sprite.motion[1].x), 80.0f) << vx;
        EXPECT_EQ(std::signbit(sprite.motion[1].x), std::signbit(vx)) << vx << ": turned";
    }
}

TEST_F(WandererTest, AGhostsAlphaFollowsTheIntensityTwice)
{
    QN_GhostConstructor ghost;
    // The scripted line pins phase and intensity, so the alpha can be worked out by hand.
    ghost.timing.SetTimeLine(std::make_unique<ScriptedLine>(kPhaseShown, 0.5f));
    SpriteParticle sprite = Made(ghost);
    EXPECT_GE(sprite.alphaFactor, 0.0f);
    EXPECT_LE(sprite.alphaFactor, 1.0f);
    ghost.UpdateParticle(sprite);
    EXPECT_EQ(ghost.Alpha(), 127);
    // The update replaces the random factor from the placement with the intensity.
    EXPECT_EQ(sprite.alphaFactor, 0.5f);
    EXPECT_EQ(sprite.colour >> 24, 63u) << "the sprite's alpha: trunc(127 x 0.5)";
    // The intensity is applied again to the already faded colour: 63 x 0.5 is 31.5, cut to 31.
    EXPECT_EQ(ghost.ApplyTimeLineAlpha(sprite.colour) >> 24, 31u) << "the vertices' alpha";
}

TEST_F(WandererTest, OnlyTheFirstGhostMovedAfterAHiddenPhaseIsPlacedAnew)
{
    QN_GhostConstructor ghost;
    auto line = std::make_unique<ScriptedLine>(kPhaseShown, 1.0f);
    // The ghost's timing owns the line after the move; this plain pointer stays valid only while
    // that line is not replaced.
    ScriptedLine* script = line.get();
    ghost.timing.SetTimeLine(std::move(line));
    SpriteParticle first = Made(ghost);
    SpriteParticle second = Made(ghost);
    ghost.UpdateParticle(first);
    ghost.UpdateParticle(second);
    EXPECT_FALSE(ghost.reappear);

    // Cleared so that a flag seen later can only come from the updates that follow.
    ghost.eventFlag = false;
    script->Set(kPhaseHidden, 0.0f);
    ghost.UpdateParticle(first);
    // The mark is kept on the ghost and shared by its sprites, not stored per sprite; that is why
    // a single one can use it up.
    EXPECT_TRUE(ghost.reappear);
    EXPECT_FALSE(ghost.eventFlag) << "placed anew while hidden";

    script->Set(kPhaseFadingIn, 0.25f);
    // The clock is not advanced in this test, so a position that differs afterwards means a new
    // placement, not drift.
    const D3DXVECTOR3 firstBefore = first.position;
    const D3DXVECTOR3 secondBefore = second.position;
    ghost.UpdateParticle(first);
    EXPECT_NE(first.position, firstBefore) << "the first sprite after the hidden phase";
    EXPECT_TRUE(ghost.eventFlag);
    EXPECT_FALSE(ghost.reappear);
    // The intensity has to be written after the placement, which sets an alpha factor of its own.
    EXPECT_EQ(first.alphaFactor, 0.25f) << "the intensity, not the placement's random alpha";
    ghost.UpdateParticle(second);
    EXPECT_EQ(second.position, secondBefore) << "a second sprite was placed anew";
}
