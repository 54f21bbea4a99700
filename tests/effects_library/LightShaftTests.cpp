// God rays and sparkles: their records laid out by hand, how a ray leans by its angle and spans
// the picture's height, the pulse that places a sprite anew when it fades out, and how a
// sparkle grows as it brightens.
#include "effects/sprites/LightShafts.h"
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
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

namespace
{
Bytes GodRayRecord(int version = 1)
{
    // The angle of 123 differs from the preset 80, so a ray that skipped the field would show it.
    return Bytes().Header(u"QN_GodRayConstructor", version).U32(123).Append(SpriteRecord(7));
}

Bytes SparkleRecord(int version = 1)
{
    // A sparkle adds no fields of its own: the sprite record follows its header directly.
    return Bytes().Header(u"QN_SparkleConstructor", version).Append(SpriteRecord(7));
}

// A current document whose layer shows a 640 x 480 picture.
class LightShaftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = 640;
        m_document.GetLayerFrame().pictureHeight = 480;
    }
    // Clears the global pointer while the document it points to still exists.
    void TearDown() override { MakeCurrentDocument(nullptr); }

private:
    QVI_DocResManager m_document;
};

// Counts the placements the pulse asks for.
class CountingSparkle : public QN_SparkleConstructor
{
public:
    // PulseSprite places a sprite through this virtual call, so the override sees each request. It
    // sets nothing but the position, which leaves alpha and rate as the pulse itself made them.
    void InitParticle(SpriteParticle& sprite) override
    {
        ++placements;
        sprite.position = D3DXVECTOR3(1.0f, 2.0f, 0.0f);
    }
    int placements = 0;
};
} // namespace

TEST(LightShaftRecord, TheRayCarriesItsAngleAndBothTheSpriteRecord)
{
    // Both bodies are the same under either version, so a higher number in the header must not
    // change what is read.
    for (int version : {1, 4})
    {
        QN_GodRayConstructor ray;
        ASSERT_TRUE(ReadRecordInto(GodRayRecord(version), ray)) << version;
        EXPECT_EQ(ray.angle.value, 123u) << version;
        EXPECT_EQ(ray.name, u"statue") << version;
        EXPECT_EQ(ray.spriteSpeed.value, 150u) << version;
        QN_SparkleConstructor sparkle;
        ASSERT_TRUE(ReadRecordInto(SparkleRecord(version), sparkle)) << version;
        EXPECT_EQ(sparkle.name, u"statue") << version;
        EXPECT_EQ(sparkle.count.value, 3u) << version;
        EXPECT_EQ(sparkle.spriteSpeed.value, 150u) << version;
    }
    ExpectWrittenAsReadAndFoundByName<QN_GodRayConstructor>(GodRayRecord().Get());
    ExpectWrittenAsReadAndFoundByName<QN_SparkleConstructor>(SparkleRecord().Get());
    ExpectEveryCutRefused<QN_GodRayConstructor>(GodRayRecord().Get());
    ExpectEveryCutRefused<QN_SparkleConstructor>(SparkleRecord().Get());
}

TEST(LightShaftRecord, PresetsTheRaysSlantAndTheSparklesViewAndTimingFlags)
{
    EXPECT_EQ(QN_GodRayConstructor().angle.value, 80u);
    const QN_SparkleConstructor sparkle;
    EXPECT_TRUE(sparkle.viewFlag);
    EXPECT_EQ(sparkle.timing.flags & 1, 1);
    EXPECT_FALSE(QN_GodRayConstructor().viewFlag);
}

TEST_F(LightShaftTest, ARayLeansByTheCotangentOfItsAngleTakenModuloATurn)
{
    // The lean is minus the cotangent of the angle: 80 gives -0.176, 90 gives 0 and 100 gives
    // +0.176. Whole turns are dropped first, so 370 and 730 both leave 10, whose lean is -5.67.
    const struct
    {
        const char* what;
        unsigned int angle;
        float lean;
    } cases[] = {
        {"80 leans back", 80, -0.17632698f},   {"90 stands upright", 90, 0.0f},
        {"270 stands upright too", 270, 0.0f}, {"100 leans forwards", 100, 0.17632698f},
        {"370 acts as 10", 370, -5.6712818f},  {"730 acts as 10", 730, -5.6712818f},
    };
    for (const auto& c : cases)
    {
        QN_GodRayConstructor ray;
        ray.angle.value = c.angle;
        SpriteParticle sprite;
        ray.InitParticle(sprite);
        // The tolerance grows with leans beyond 1, as a float's rounding error does: about 0.00011
        // at -5.67, and 0.00002 for the small ones.
        EXPECT_NEAR(sprite.yAxis.x, c.lean, 2e-5f * std::fmax(1.0f, std::fabs(c.lean))) << c.what;
        // The ray is sheared, not rotated: y stays 1 and the x axis stays level, so leaning does
        // not change its vertical extent.
        EXPECT_EQ(sprite.yAxis.y, 1.0f) << c.what;
        EXPECT_EQ(sprite.xAxis, D3DXVECTOR3(1.0f, 0.0f, 0.0f)) << c.what;
    }
    // 360 acts as 0: nearly horizontal but finite, where 360 - 360 = 0 would give an infinity.
    for (unsigned int angle : {0u, 360u})
    {
        QN_GodRayConstructor ray;
        ray.angle.value = angle;
        SpriteParticle sprite;
        ray.InitParticle(sprite);
        // The cotangent has no finite value at 0, and an infinite axis would spoil every corner
        // computed from it. The lean only has to be huge and finite, and its sign is left open.
        EXPECT_TRUE(std::isfinite(sprite.yAxis.x)) << angle;
        EXPECT_GT(std::fabs(sprite.yAxis.x), 1e5f) << angle;
    }
}

TEST_F(LightShaftTest, ARaySpansThePicturesHeightAtHalfTheRectanglesHeight)
{
    QN_GodRayConstructor ray;
    ray.size.value = 30;
    // In pixels the rectangle runs from 160 to 320 across and from 240 to 360 down.
    ray.left = 0.25f;
    ray.right = 0.5f;
    ray.top = 0.5f;
    ray.bottom = 0.75f;
    for (int i = 0; i < 20; ++i)
    {
        SpriteParticle sprite;
        // A factor of 2 would double the half width to 30 if it were applied, so the 15 expected
        // below, half of the size 30, shows that it is not.
        sprite.sizeFactor = 2.0f;
        ray.InitParticle(sprite);
        // (360 - 240) / 2 = 60, whereas the middle of the rectangle would be 300.
        EXPECT_EQ(sprite.position.y, 60.0f) << "(B - T) / 2, not offset by T";
        EXPECT_GE(sprite.position.x, 160.0f);
        EXPECT_LE(sprite.position.x, 320.0f);
        EXPECT_EQ(sprite.halfHeight, 240.0f) << "H / 2 of the picture";
        EXPECT_EQ(sprite.halfWidth, 15.0f) << "the random scale is not applied";
        // The drift is random but purely horizontal, at most 10 pixels a second either way.
        EXPECT_GE(sprite.motion[1].x, -10.0f);
        EXPECT_LE(sprite.motion[1].x, 10.0f);
        EXPECT_EQ(sprite.motion[1].y, 0.0f);
        EXPECT_GE(sprite.alphaFactor, 0.0f);
        EXPECT_LE(sprite.alphaFactor, 1.0f);
    }
}

TEST_F(LightShaftTest, ThePulseTurnsAtTheBoundsAndPlacesTheSpriteAnewBelowTheMinimum)
{
    // With a step of 0.1 s, 0.95 + 0.1 = 1.05 is cut to the maximum 0.9 and the rate turns
    // negative. 0.25 - 0.1 = 0.15 is raised to the minimum 0.2, the rate turns positive, and only
    // this turn places the sprite again, while it is at its faintest.
    const struct
    {
        const char* what;
        float alpha, rate;
        float expectedAlpha, expectedRate;
        int placements;
    } cases[] = {
        {"within the bounds", 0.5f, 1.0f, 0.6f, 1.0f, 0},
        {"over the maximum", 0.95f, 1.0f, 0.9f, -1.0f, 0},
        {"under the minimum: placed anew", 0.25f, -1.0f, 0.2f, 1.0f, 1},
        {"rate 0 stays", 0.5f, 0.0f, 0.5f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        CountingSparkle sparkle;
        sparkle.alphaMinimum = 0.2f;
        sparkle.alphaMaximum = 0.9f;
        // The control's own rate is 0 while the sprites still pulse, which shows that the pulse
        // follows the rate kept in each sprite's spin.
        sparkle.alphaRate = 0.0f;
        SpriteParticle sprite;
        sprite.alphaFactor = c.alpha;
        sprite.spin = c.rate;
        PulseSprite(sparkle, sprite, 0.1f);
        EXPECT_NEAR(sprite.alphaFactor, c.expectedAlpha, 1e-6f) << c.what;
        EXPECT_EQ(sprite.spin, c.expectedRate) << c.what;
        EXPECT_EQ(sparkle.placements, c.placements) << c.what;
        // The colour must be rebuilt from the alpha after it was limited: at the maximum, 255 x
        // 0.9 = 229.5 gives 229.
        EXPECT_EQ(sprite.colour >> 24, static_cast<uint32_t>(255.0f * sprite.alphaFactor))
            << c.what << ": colour";
    }
}

TEST_F(LightShaftTest, AtAlphaRateZeroASparkleKeepsItsFirstAlpha)
{
    QN_SparkleConstructor sparkle;
    sparkle.size.value = 40;
    SpriteParticle sprite;
    sprite.InitGeometryForRatio(sparkle, 1.0f);
    sprite.InitAppearance(sparkle);
    sparkle.InitParticle(sprite);
    // Taken after InitParticle, which may choose the alpha. An exact comparison is right
    // afterwards, because a rate of 0 adds nothing in any of the 50 frames.
    const float first = sprite.alphaFactor;
    for (int frame = 1; frame <= 50; ++frame)
    {
        sparkle.AdvanceTime(static_cast<float>(frame) * 0.1f);
        sparkle.UpdateParticle(sprite);
    }
    EXPECT_EQ(sprite.alphaFactor, first);
}

TEST_F(LightShaftTest, ASparkleIsHalfItsSizeWhenDarkAndWholeAtFullAlpha)
{
    // Width and height agree at both ends but not between them: at alpha 0.5 the half width is 15
    // and the half height 13.75. One factor shared by both would pass the outer rows and fail the
    // first.
    const struct
    {
        float alpha;
        float halfWidth, halfHeight;
    } cases[] = {{0.5f, 15.0f, 13.75f}, {0.0f, 10.0f, 10.0f}, {1.0f, 20.0f, 20.0f}};
    for (const auto& c : cases)
    {
        // q = 40 x 1 x 0.5 = 20; a tall picture's aspect plays no part.
        QN_SparkleConstructor sparkle;
        sparkle.size.value = 40;
        SpriteParticle sprite;
        sprite.aspect = 3.0f;
        sprite.alphaFactor = c.alpha;
        // No time has been advanced, so the step is 0 and the sizes come from the alpha set above.
        sparkle.UpdateParticle(sprite);
        EXPECT_FLOAT_EQ(sprite.halfWidth, c.halfWidth) << c.alpha;
        EXPECT_FLOAT_EQ(sprite.halfHeight, c.halfHeight) << c.alpha;
    }
}

TEST_F(LightShaftTest, ARaysDriftMayChangeFourTimesASecond)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        QN_GodRayConstructor ray;
        SpriteParticle sprite;
        sprite.motion[1] = D3DXVECTOR3(4.0f, 0.0f, 0.0f);
        // An alpha in mid-range keeps the ray away from the lower bound, where it would be placed
        // anew and lose the drift set above.
        sprite.alphaFactor = 0.5f;
        // Running time 0.2: no change yet.
        ray.AdvanceTime(0.2f);
        ray.UpdateParticle(sprite);
        EXPECT_EQ(sprite.motion[1].x, 4.0f) << seed;
        // The drift is in pixels per second: 4 x 0.2 = 0.8, added to the 100 at which a new sprite
        // stands.
        EXPECT_FLOAT_EQ(sprite.position.x, 100.8f) << seed;
        // 0.4 s is past the quarter second that 0.2 s had not reached, so this update tosses the
        // coin. The test reads the toss ahead by seeding twice.
        ray.AdvanceTime(0.4f);
        QuorrixSeedRandom(seed);
        const bool changes = QuorrixRandOdd();
        QuorrixSeedRandom(seed);
        ray.UpdateParticle(sprite);
        // The timer restarts whichever way the coin falls, so a ray that keeps its drift also
        // waits another quarter second.
        EXPECT_FLOAT_EQ(sprite.edgeWords[0], 0.4f) << seed << ": the drift timer";
        // Comparing two booleans for inequality covers both outcomes: the drift is still 4 exactly
        // when the coin said no change.
        EXPECT_NE(sprite.motion[1].x == 4.0f, changes) << seed;
    }
}
