// Fog and lighting flashes: their records laid out by hand, how fog pulses within its bounds,
// turns back at the edges and turns a little every frame, and when a flash comes, fades,
// flickers and waits.
#include "effects/sprites/FogAndFlashes.h"
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "particles/sprites/SpriteParticle.h"
#include "tests/effects_library/SpriteRecords.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using generator_test::ExpectEveryCutRefused;
using generator_test::ExpectWrittenAsReadAndFoundByName;
using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using sprite_test::SpriteRecord;
using timing_test::Bytes;
using timing_test::ScriptedLine;

namespace
{
// Limits 12.5 and 7.25, then the sprite record.
Bytes FogRecord(int version = 1)
{
    // The version goes only into the header while the body stays the same, so reading this under
    // versions 1 and 3 shows that the fog's layout does not depend on the version.
    return Bytes()
        .Header(u"QN_FogConstructor", version)
        .F32(12.5f)
        .F32(7.25f)
        .Append(SpriteRecord(7));
}

// Pauses 300 and 700 from version 2, then the sprite record.
Bytes LightingRecord(int version)
{
    Bytes bytes = Bytes().Header(u"QN_LightingConstructor", version);
    // A version 1 record goes straight from the header to the sprite record, so a reader that
    // expected pauses there would take its first eight bytes for them.
    if (version >= 2)
        bytes.U32(300).U32(700);
    return bytes.Append(SpriteRecord(7));
}

// A current document whose layer shows a 640 x 480 picture.
class FogAndFlashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the random draws repeat from run to run. Tests that depend on one
        // particular draw seed again just before it.
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = 640;
        m_document.GetLayerFrame().pictureHeight = 480;
    }
    // The current document is a pointer to a member of the fixture, so it is cleared here, before
    // that member is destroyed.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // A flash control of 40-pixel sprites and a sprite made as the sprite array makes one.
    static SpriteParticle Made(QN_BaseSpriteProp& control)
    {
        // The control's own InitParticle comes last, so what it sets, such as a flash's alpha of
        // 0, is what the test finds in the sprite.
        SpriteParticle sprite;
        sprite.InitGeometryForRatio(control, 0.5f);
        sprite.InitAppearance(control);
        control.InitParticle(sprite);
        return sprite;
    }

    // Advances the view clock to the local time and moves the sprite.
    static void Frame(QN_BaseSpriteProp& control, SpriteParticle& sprite, float now)
    {
        // The time is absolute and the step is its difference from the previous call, so the clock
        // must advance before the sprite is updated. Calling UpdateParticle alone gives a frame
        // with a step of 0.
        control.AdvanceTime(now);
        control.UpdateParticle(sprite);
    }

private:
    QVI_DocResManager m_document;
};
} // namespace

TEST(FogAndFlashRecord, TheFogCarriesItsLimitsAndTheSpriteRecord)
{
    for (int version : {1, 3})
    {
        QN_FogConstructor fog;
        ASSERT_TRUE(ReadRecordInto(FogRecord(version), fog)) << version;
        EXPECT_EQ(fog.limits.horizontal, 12.5f) << version;
        EXPECT_EQ(fog.limits.vertical, 7.25f) << version;
        EXPECT_EQ(fog.name, u"statue") << version;
        EXPECT_EQ(fog.alphaMinimum, 0.2f) << version << ": the record's minimum";
        EXPECT_EQ(fog.spriteSpeed.value, 150u) << version;
    }
    ExpectWrittenAsReadAndFoundByName<QN_FogConstructor>(FogRecord().Get());
    ExpectEveryCutRefused<QN_FogConstructor>(FogRecord().Get());
}

TEST(FogAndFlashRecord, TheFlashesPausesComeFromVersionTwoAndTheyAlwaysRunRandom)
{
    // Version 1 carries no pauses, so the presets 100 and 500 must survive the read. Version 2
    // replaces them with 300 and 700, which differ from the presets and so prove that the fields
    // were read.
    const struct
    {
        int version;
        unsigned int minimum, maximum;
    } cases[] = {{1, 100, 500}, {2, 300, 700}};
    for (const auto& c : cases)
    {
        QN_LightingConstructor flashes;
        // Bits 0 and 5 are both set beforehand. Reading must turn 0x21 into 0x20, which tells
        // clearing bit 0 apart from resetting the whole field.
        flashes.timing.flags = 0x21;
        ASSERT_TRUE(ReadRecordInto(LightingRecord(c.version), flashes)) << c.version;
        EXPECT_EQ(flashes.minimumPause.value, c.minimum) << c.version;
        EXPECT_EQ(flashes.maximumPause.value, c.maximum) << c.version;
        EXPECT_EQ(flashes.name, u"statue") << c.version;
        EXPECT_EQ(flashes.spriteSpeed.value, 150u) << c.version;
        EXPECT_EQ(flashes.timing.Type(), QVI_SmartTiming::kRandom) << c.version;
        // The type and the line object are checked separately, because the type could say random
        // while the line that came with the record was still in place.
        EXPECT_NE(dynamic_cast<const QVI_RandomTimeLine*>(flashes.timing.Current()), nullptr)
            << c.version << ": the record's continuous line stayed";
        EXPECT_EQ(flashes.timing.flags, 0x20) << c.version << ": only bit 0 is cleared";
    }
    ExpectWrittenAsReadAndFoundByName<QN_LightingConstructor>(LightingRecord(2).Get());
    ExpectEveryCutRefused<QN_LightingConstructor>(LightingRecord(2).Get());
    // Both layouts are cut, since the version 1 record takes a different path through the reader,
    // without the pauses.
    ExpectEveryCutRefused<QN_LightingConstructor>(LightingRecord(1).Get());
}

TEST(FogAndFlashRecord, AFlashWrittenOnAContinuousLineWithItsOwnBlendIsReadRandomWithIt)
{
    QN_LightingConstructor written;
    // Blend 0 and a false view flag are the opposite of the presets 1 and true. A reader that
    // applied the presets again after loading would be caught here.
    written.blendMode.value = 0;
    written.viewFlag = false;
    ASSERT_EQ(written.timing.Type(), QVI_SmartTiming::kContinuous);
    QN_LightingConstructor read;
    ASSERT_TRUE(ReadRecordInto(RecordOf(written), read));
    EXPECT_EQ(read.timing.Type(), QVI_SmartTiming::kRandom);
    EXPECT_NE(dynamic_cast<const QVI_RandomTimeLine*>(read.timing.Current()), nullptr);
    EXPECT_EQ(read.blendMode.value, 0) << "the blend is only a default";
    EXPECT_FALSE(read.viewFlag) << "the view flag is only a default";
}

TEST(FogAndFlashRecord, PresetsOfTheFogAndTheFlashes)
{
    const QN_FogConstructor fog;
    EXPECT_EQ(fog.limits.horizontal, 40.0f);
    EXPECT_EQ(fog.limits.vertical, 40.0f);
    EXPECT_EQ(fog.alphaMinimum, 0.2f);
    EXPECT_EQ(fog.alphaMaximum, 1.0f);
    // Half of 255 is 127.5, which is truncated to 127.
    EXPECT_EQ(fog.Alpha(), 127) << "transparency 50 % was not told to the alpha byte";
    EXPECT_EQ(fog.timing.flags & 1, 1);
    EXPECT_EQ(fog.timing.timeMode.value, 1);
    const QN_LightingConstructor flashes;
    EXPECT_EQ(flashes.blendMode.value, 1);
    EXPECT_TRUE(flashes.viewFlag);
    EXPECT_EQ(flashes.minimumPause.value, 100u);
    EXPECT_EQ(flashes.maximumPause.value, 500u);
}

TEST_F(FogAndFlashTest, FogAtAlphaRateZeroKeepsItsAlphaRaisedToTheMinimum)
{
    const struct
    {
        float alpha, kept;
    } cases[] = {{0.1f, 0.2f}, {0.0f, 0.2f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        QN_FogConstructor fog;
        SpriteParticle sprite = Made(fog);
        sprite.alphaFactor = c.alpha;
        // The first frame already raises an alpha below the minimum, and the other nine must leave
        // it there. An alpha of 0.1 becomes 0.2 and then stays.
        for (int frame = 1; frame <= 10; ++frame)
            Frame(fog, sprite, static_cast<float>(frame) * 0.1f);
        EXPECT_EQ(sprite.alphaFactor, c.kept) << c.alpha;
        // The fog's own alpha byte of 127 is scaled by the sprite's factor and truncated: 127 x
        // 0.2 = 25.4 gives 25, and 127 x 0.5 = 63.5 gives 63.
        EXPECT_EQ(sprite.colour >> 24, static_cast<uint32_t>(127.0f * c.kept)) << c.alpha;
    }
}

TEST_F(FogAndFlashTest, FogSwingsWithinItsBoundsTurningItsRateBack)
{
    QN_FogConstructor fog;
    SpriteParticle sprite = Made(fog);
    // For these sprites spin holds the change of alpha per second, not a rotation.
    sprite.spin = 2.0f;
    sprite.alphaFactor = 0.9f;
    // 0.9 + 2 x 0.1 = 1.1 passes the maximum, so alpha is set to exactly 1 and the rate changes
    // sign. The next frame then gives 1 - 2 x 0.1 = 0.8 with the rate left alone.
    Frame(fog, sprite, 0.1f);
    EXPECT_EQ(sprite.alphaFactor, 1.0f);
    EXPECT_EQ(sprite.spin, -2.0f);
    Frame(fog, sprite, 0.2f);
    EXPECT_FLOAT_EQ(sprite.alphaFactor, 0.8f);
    EXPECT_EQ(sprite.spin, -2.0f);
}

TEST_F(FogAndFlashTest, FogTurnsBackOnlyOnceItsCentreIsBeyondAnEdge)
{
    const struct
    {
        const char* what;
        float x, y, vx, vy;
        float turnedVx, turnedVy;
    } cases[] = {
        {"partly beyond the right", 630, 240, 5, 5, 5, 5},
        {"centre beyond the right", 641, 240, 5, 5, -5, 5},
        {"centre beyond the left", -1, 240, -5, 5, 5, 5},
        {"centre beyond the top", 320, -1, 5, -5, 5, 5},
        {"centre beyond the bottom", 320, 481, 5, 5, 5, -5},
    };
    for (const auto& c : cases)
    {
        QN_FogConstructor fog;
        SpriteParticle sprite = Made(fog);
        // With half sizes of 50, a sprite centred at 630 reaches from 580 to 680. It hangs over
        // the right edge at 640 and still must not turn, because only the centre counts.
        sprite.halfWidth = sprite.halfHeight = 50.0f;
        sprite.position = D3DXVECTOR3(c.x, c.y, 0.0f);
        sprite.motion[1] = D3DXVECTOR3(c.vx, c.vy, 0.0f);
        // There is no AdvanceTime, so the step is 0 and the sprite is judged exactly where the
        // case put it. Only the velocity component that leads out through the crossed edge may
        // change sign.
        fog.UpdateParticle(sprite);
        EXPECT_EQ(sprite.motion[1].x, c.turnedVx) << c.what;
        EXPECT_EQ(sprite.motion[1].y, c.turnedVy) << c.what;
    }
}

TEST_F(FogAndFlashTest, FogTurnsByItsOwnSmallAngleOnceAFrame)
{
    QN_FogConstructor fog;
    SpriteParticle sprite = Made(fog);
    // One frame turns both axes by the same angle, within 0.004 radians either way.
    fog.UpdateParticle(sprite);
    const float angle = std::atan2(sprite.xAxis.y, sprite.xAxis.x);
    EXPECT_LE(std::fabs(angle), 0.004f + 1e-6f);
    // An upright y axis turned by an angle a is (-sin a, cos a), so negating x recovers the same a
    // that the x axis gave.
    EXPECT_NEAR(std::atan2(-sprite.yAxis.x, sprite.yAxis.y), angle, 1e-6f);
    // Ten frames at no step still turn ten times.
    for (int frame = 0; frame < 9; ++frame)
        fog.UpdateParticle(sprite);
    // The total is ten times the first angle, so the angle belongs to the sprite and is not drawn
    // anew each frame. It is applied per call, not scaled by the elapsed time.
    EXPECT_NEAR(std::atan2(sprite.xAxis.y, sprite.xAxis.x), 10.0f * angle, 1e-5f);
}

TEST_F(FogAndFlashTest, ANewFlashStartsDarkInsideTheRectangleSlantedAndFlashesAtOnce)
{
    QN_LightingConstructor flashes;
    flashes.size.value = 40;
    // The rectangle's left side is a fraction of the picture: 0.5 x 640 = 320, the bound checked
    // below.
    flashes.left = 0.5f;
    for (int i = 0; i < 30; ++i)
    {
        SpriteParticle sprite = Made(flashes);
        EXPECT_EQ(sprite.alphaFactor, 0.0f);
        EXPECT_GE(sprite.position.x - sprite.halfWidth, 320.0f) << "inset by the half width";
        EXPECT_LE(sprite.position.x + sprite.halfWidth, 640.0f);
        EXPECT_GE(sprite.position.y - sprite.halfHeight, 0.0f);
        EXPECT_LE(sprite.position.y + sprite.halfHeight, 480.0f);
        // The slanted y axis is (sin s, cos s), hence x before y in atan2. The bound 0.3926991 is
        // pi / 8.
        const float slant = std::atan2(sprite.yAxis.x, sprite.yAxis.y);
        EXPECT_LE(std::fabs(slant), 0.3926991f + 1e-6f) << "within 22.5 degrees";
        // Only the magnitude is compared, so an x axis pointing the other way passes too.
        EXPECT_NEAR(std::fabs(sprite.xAxis.x), std::cos(slant), 1e-5f);
    }
    QN_LightingConstructor fresh;
    SpriteParticle sprite = Made(fresh);
    // The pause must be strictly exceeded: 0 - 0 is not more than 0, while 0.01 - 0 is.
    Frame(fresh, sprite, 0.0f);
    EXPECT_EQ(sprite.alphaFactor, 0.0f) << "at local time 0 the pause of 0 is not over";
    Frame(fresh, sprite, 0.01f);
    EXPECT_EQ(sprite.alphaFactor, 1.0f) << "the first frame after 0";
    EXPECT_EQ(sprite.colour >> 24, 255u);
}

TEST_F(FogAndFlashTest, AFlashIsGoneInASixthOfASecondUnlessItFlickers)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        QN_LightingConstructor flashes;
        // A minimum above the maximum leaves no range to draw from, so the minimum is used as it
        // stands: 300 hundredths of a second, or 3 s.
        flashes.minimumPause.value = 300;
        flashes.maximumPause.value = 200;
        SpriteParticle sprite = Made(flashes);
        Frame(flashes, sprite, 0.01f);
        ASSERT_EQ(sprite.alphaFactor, 1.0f);
        // 0.1 s later: 1 - 0.6, no flicker yet.
        Frame(flashes, sprite, 0.11f);
        EXPECT_NEAR(sprite.alphaFactor, 0.4f, 1e-5f) << seed;
        // 0.17 s after the flash it has faded past 0; 0.15 s are over, so it may flicker.
        QuorrixSeedRandom(seed);
        // This looks ahead at the coin the update will toss, and seeding again makes the update
        // draw the same value. It works only while that toss is the update's first draw.
        const bool flickers = QuorrixRandOdd();
        QuorrixSeedRandom(seed);
        // At 6 per second, 0.4 - 6 x 0.07 = -0.02, so the flash is held at 0 unless the coin sets
        // it back to 1.
        Frame(flashes, sprite, 0.18f);
        EXPECT_EQ(sprite.alphaFactor, flickers ? 1.0f : 0.0f) << seed;
        // A flicker is a new flash, so no pause has begun and the checks below do not apply.
        if (flickers)
            continue;
        EXPECT_FLOAT_EQ(sprite.edgeWords[1], 3.0f) << "pauses 300 over 200: a fixed 3 s";
        EXPECT_FLOAT_EQ(sprite.edgeWords[0], 0.18f) << "the pause counts from the local time";
        // The pause began at 0.18: 3.17 is 2.99 s later and still dark, and 3.19 is 3.01 s later
        // and past the 3 s.
        Frame(flashes, sprite, 3.17f);
        EXPECT_EQ(sprite.alphaFactor, 0.0f) << seed << ": flashed before the pause was over";
        Frame(flashes, sprite, 3.19f);
        EXPECT_EQ(sprite.alphaFactor, 1.0f) << seed << ": no flash after the pause";
    }
}

TEST_F(FogAndFlashTest, APauseIsDrawnBetweenTheBoundsCountedBeyondThirtyTwoBits)
{
    // Seed 7's first draw is 61.
    const struct
    {
        const char* what;
        unsigned int minimum, maximum;
        float pause;
    } cases[] = {
        {"within 100 to 500: 100 + 61 % 401", 100, 500, 1.61f},
        {"within 100 to 130: 100 + 61 % 31", 100, 130, 1.3f},
        {"the whole unsigned range, no modulo by 0", 0, UINT_MAX, 0.61f},
        {"equal bounds", 250, 250, 2.5f},
    };
    for (const auto& c : cases)
    {
        QN_LightingConstructor flashes;
        flashes.minimumPause.value = c.minimum;
        flashes.maximumPause.value = c.maximum;
        SpriteParticle sprite = Made(flashes);
        // One step of 0.1 s takes off 0.6, so this nearly dark flash goes out in the single frame
        // below and a pause has to be drawn.
        sprite.alphaFactor = 0.01f;
        // The flash is dated later than the frame's time of 0.1, so the 0.15 s before a flicker
        // are not over. No coin is tossed, and the first draw, 61, goes to the pause.
        sprite.edgeWords[0] = 1.0f;
        QuorrixSeedRandom(7);
        Frame(flashes, sprite, 0.1f);
        ASSERT_EQ(sprite.alphaFactor, 0.0f) << c.what;
        // The pause is minimum + draw % (maximum - minimum + 1), in hundredths of a second. For 0
        // to UINT_MAX that span is 2^32, which would wrap to 0 in 32 bits and divide by zero. With
        // equal bounds the span is 1 and the remainder 0.
        EXPECT_FLOAT_EQ(sprite.edgeWords[1], c.pause) << c.what;
    }
}

TEST_F(FogAndFlashTest, AFlashIgnoresTheTimeLinesIntensity)
{
    QN_LightingConstructor flashes;
    // The line reports half intensity while fading in, so a control that applied it would lower
    // the alpha byte from 0xFF. The colour must come back unchanged.
    flashes.timing.SetTimeLine(std::make_unique<ScriptedLine>(kPhaseFadingIn, 0.5f));
    EXPECT_EQ(flashes.ApplyTimeLineAlpha(0xFF102030u), 0xFF102030u);
}
