// What the air brushes do over time: the sprite of a stroke point, the bling's cycle and spin,
// the stars' twinkle clock, the custom brush's frames, the aurora's waves, and lists longer
// than a batch holds.
#include "document/maths/Random.h"
#include "effects/airbrush/Aurora.h"
#include "effects/airbrush/Bling.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/airbrush/TwinklingStars.h"
#include "particles/generators/ParticlesObject.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace generator_test;

namespace
{
// A quarter of a turn in radians, pi / 2. As a phase it is also where a sine reaches its crest.
constexpr float kQuarterTurn = 1.5707964f;

// The alpha is the top byte of the vertex colour. The first vertex stands for the whole sprite.
uint32_t AlphaByte(const SpriteQuad& quad)
{
    return quad.vertices[0].colour >> 24;
}

// With full opacity here, the alpha of a sprite comes only from the point's own alpha and the
// intensity passed in.
SmartColorAlpha Opaque(COLORREF colour)
{
    SmartColorAlpha opaque;
    opaque.colour.value = colour;
    opaque.transparency.SetValue(0); // transparency 0: opacity byte 255
    return opaque;
}

// The bling of a cycle of rise + fall seconds at clock factor 1, with one sparkle at (0, 0).
QN_Bling BlingOf(unsigned int riseHundredths, unsigned int fallHundredths)
{
    // The sparkle goes straight into the list, so no cycle has begun for it. A test that steps
    // this bling calls StartCycle first.
    QN_Bling bling;
    bling.cycleSpeed.SetValue(50); // x 0.02: factor 1
    bling.riseTime.SetValue(riseHundredths);
    bling.fallTime.SetValue(fallHundredths);
    bling.strokes.emplace_back(0.0f, 0.0f, 0.0f);
    return bling;
}

// Needs at least one stroke in the list.
QN_Particle& Sparkle(QN_Bling& bling)
{
    return bling.strokes.front();
}

// The bling stepped to frame k of steps of 1/64 s.
void StepTo(QN_Bling& bling, QN_ParticlesObj& object, int frame)
{
    // Update takes the absolute time, not the step, so frames must be passed in ascending order
    // without gaps. Steps of 1/64 s are exact in a float, which puts the ends of the rise and of
    // the cycle on whole frames with no rounding to blur them.
    bling.Update(static_cast<float>(frame) / 64.0f, object);
}
} // namespace

TEST(AirBrushSprite, IsSizeWideAndSizeTimesAspectHighTurnedByItsAngle)
{
    // Scale 2 on size 20 gives a sprite 40 wide and high, centred on the point, so its left edge
    // is 50 - 20 = 30 and its top 60 - 20 = 40.
    QN_Particle point(50.0f, 60.0f, 0.0f);
    point.attributes[QN_Particle::kScale] = 2.0f;
    point.attributes[QN_Particle::kAngle] = kQuarterTurn;
    point.attributes[QN_Particle::kAlpha] = 0.5f;
    // Size 20 with aspect 1 and the time line at half intensity.
    const SpriteQuad quad = RotatedSpriteQuad(point, 20.0f, 20.0f, 0.5f, Opaque(0x123456));
    const ViewRect bounds = QuadBounds(quad);
    EXPECT_NEAR(bounds.width, 40.0f, 1e-4f);
    EXPECT_NEAR(bounds.height, 40.0f, 1e-4f);
    EXPECT_NEAR(bounds.left, 30.0f, 1e-4f);
    EXPECT_NEAR(bounds.top, 40.0f, 1e-4f);
    // Upright, the first vertex is at the lower left (30, 80); a quarter turn brings it up.
    EXPECT_NEAR(quad.vertices[0].x, 30.0f, 1e-4f);
    // A square has the same bounds after a quarter turn, so only the place of a single vertex can
    // show that the angle was applied.
    EXPECT_NEAR(quad.vertices[0].y, 40.0f, 1e-4f);
    EXPECT_EQ(AlphaByte(quad), 64u) << "255 x 0.5 x 0.5 rounds to 64";
    // A COLORREF keeps red in its lowest byte, here 0x56, while the vertex colour has it just
    // below the alpha. Red and blue therefore change places.
    EXPECT_EQ(quad.vertices[0].colour & 0xFFFFFF, 0x563412u) << "red first in the vertex";
}

TEST(BlingCycle, GrowsOverTheRiseShrinksOverTheFallAndStartsAgain)
{
    // A rise of 1 s and a fall of 3 s make a cycle of 256 frames. In the rise a step adds 1/64 to
    // the size factor, in the fall it takes 1/192 away. The life fraction is simply the frame
    // within the cycle over 256, for example 160 / 256 = 0.625.
    QN_Bling bling = BlingOf(100, 300);
    QN_ParticlesObj object(nullptr);
    EXPECT_FLOAT_EQ(bling.StartCycle(Sparkle(bling)), 4.0f);
    const struct
    {
        int frame;
        float sizeFactor;
        float lifeFraction;
    } cases[] = {
        {32, 0.5f, 0.125f},                      // half the rise
        {64, 63 / 64.0f, 0.25f},                 // the step that ends the rise adds nothing
        {160, 63 / 64.0f - 96 / 192.0f, 0.625f}, // 96 steps of the fall, 1/192 each
        // The rise gave one step fewer than the fall takes back: the last step of the cycle
        // leaves the size factor a step below 0.
        {255, 63 / 64.0f - 191 / 192.0f, 255 / 256.0f},
        {256, 0.0f, 0.0f}, // a new cycle at 4 s
        {288, 0.5f, 0.125f},
    };
    // The count runs on from case to case, so the frames in the table must ascend.
    int frame = 0;
    for (const auto& c : cases)
    {
        while (frame < c.frame)
            StepTo(bling, object, ++frame);
        EXPECT_NEAR(Sparkle(bling).attributes[QN_Particle::kScale], c.sizeFactor, 1e-4f)
            << "frame " << c.frame;
        EXPECT_NEAR(Sparkle(bling).attributes[QN_Particle::kLifeFraction], c.lifeFraction, 1e-5f)
            << "frame " << c.frame;
        // Checked at every case, and above all after frame 256: the new cycle must replace the
        // three processes of the old one, not add three more.
        EXPECT_EQ(Sparkle(bling).processes.size(), 3u) << "frame " << c.frame;
    }
}

TEST(BlingCycle, WithoutARiseStartsAtFullSizeAndWithoutEitherRestartsEveryStep)
{
    QN_ParticlesObj object(nullptr);
    // With no rise there is nothing to grow the sparkle, so StartCycle sets it to full size. The
    // fall of 1 s then takes 1/64 a step, and 32 steps leave a half.
    QN_Bling fallOnly = BlingOf(0, 100);
    fallOnly.StartCycle(Sparkle(fallOnly));
    EXPECT_EQ(Sparkle(fallOnly).attributes[QN_Particle::kScale], 1.0f) << "inverted sparkle";
    for (int frame = 1; frame <= 32; ++frame)
        StepTo(fallOnly, object, frame);
    EXPECT_NEAR(Sparkle(fallOnly).attributes[QN_Particle::kScale], 0.5f, 1e-5f)
        << "it shrinks, never grows";

    // A cycle of length 0 gives the life fraction nothing to be divided by. It must come out as 0,
    // and the exact comparison below would fail on a NaN.
    QN_Bling instant = BlingOf(0, 0);
    EXPECT_EQ(instant.StartCycle(Sparkle(instant)), 0.0f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        StepTo(instant, object, frame);
        const QN_Particle& sparkle = Sparkle(instant);
        EXPECT_EQ(sparkle.attributes[QN_Particle::kLifeFraction], 0.0f) << "frame " << frame;
        EXPECT_EQ(sparkle.attributes[QN_Particle::kScale], 0.0f) << "frame " << frame;
        EXPECT_EQ(sparkle.processes.size(), 3u) << "frame " << frame << ": the old cycle kept";
    }
}

TEST(BlingSparkle, KeepsTheMinimumSizeAtSizeFactorZeroAndSpinsByItsOffsetAndTheClock)
{
    // The minimum is blended with the size factor, not used as a floor. At minimum 0.5 and factor
    // 0.5 the sprite has 0.5 + 0.5 x 0.5 = 0.75 of its full side 20 x 1.5 = 30, which is 22.5; a
    // plain floor would give 15.
    const struct
    {
        unsigned int minimumRaw;
        float sizeFactor;
        float side;
    } cases[] = {
        {100, 0.0f, 30.0f}, // full size whatever the cycle
        {100, 0.4f, 30.0f}, {0, 0.0f, 0.0f}, {50, 0.5f, 22.5f}, {0, 1.0f, 30.0f},
    };
    for (const auto& c : cases)
    {
        QN_Bling bling;
        bling.size.value = 20;
        bling.minimumSize.SetValue(c.minimumRaw);
        QN_Particle sparkle(100.0f, 100.0f, 0.0f);
        sparkle.attributes[QN_Particle::kScale] = c.sizeFactor;
        sparkle.attributes[QN_Bling::kSecondScale] = 1.5f;
        sparkle.attributes[QN_Bling::kTurnOffset] = 0.0f;
        const ViewRect bounds = QuadBounds(bling.SparkleQuad(sparkle, 0.0f));
        EXPECT_NEAR(bounds.width, c.side, 1e-4f) << "minimum " << c.minimumRaw;
        EXPECT_NEAR(bounds.height, c.side, 1e-4f) << "minimum " << c.minimumRaw;
    }
    QN_Bling bling;
    bling.size.value = 20;
    QN_Particle sparkle(0.0f, 0.0f, 0.0f);
    sparkle.attributes[QN_Particle::kScale] = 1.0f;
    // The offset and the spin are an eighth of a turn each. Either one alone would leave the
    // vertex on an axis, so the corner checked below is reached only if they are added.
    sparkle.attributes[QN_Bling::kTurnOffset] = kQuarterTurn / 2;
    const SpriteQuad turned = bling.SparkleQuad(sparkle, kQuarterTurn / 2);
    // Upright the first vertex is at (-10, 10); the offset and the spin together turn it by a
    // quarter.
    EXPECT_NEAR(turned.vertices[0].x, -10.0f, 1e-4f);
    EXPECT_NEAR(turned.vertices[0].y, -10.0f, 1e-4f);
}

TEST(BlingPainting, APaintedSparkleTakesItsSizeAndTurnAndStartsAtARandomPointOfItsCycle)
{
    QN_Bling bling = BlingOf(100, 100);
    // Removes the sparkle BlingOf added, so that the first stroke is the painted one.
    bling.strokes.clear();
    // Seeding, drawing and seeding again reveals the number AddPoint is about to draw. This holds
    // only while the start of the cycle is the first draw AddPoint makes from this generator.
    QuorrixSeedRandom(77);
    const float drawn = QuorrixRand() / 32767.0f;
    QuorrixSeedRandom(77);
    bling.AddPoint(D3DXVECTOR3(5, 6, 0), 1.5f, 0.0f, 0.25f, 0.0f);
    ASSERT_EQ(bling.strokes.size(), 1u);
    const QN_Particle& sparkle = Sparkle(bling);
    EXPECT_EQ(sparkle.position, D3DXVECTOR3(5, 6, 0));
    EXPECT_EQ(sparkle.attributes[QN_Bling::kSecondScale], 1.5f);
    // The turn is handed to AddPoint as a fraction of a whole turn and stored in radians: 0.25
    // becomes pi / 2.
    EXPECT_NEAR(sparkle.attributes[QN_Bling::kTurnOffset], kQuarterTurn, 1e-6f);
    // The cycle of 2 s run to the drawn fraction of it: its life fraction is that fraction.
    EXPECT_NEAR(sparkle.attributes[QN_Particle::kLifeFraction], drawn, 1e-5f);
    EXPECT_EQ(sparkle.processes.size(), 3u);
}

TEST(TwinklingStars, RunAtFactorOneAtRawZeroAndAPaintedStarTwinklesAboutItsSize)
{
    QN_TwinklingStars stars;
    stars.twinkleSpeed.SetValue(0);
    auto object = MakeObject(stars);
    // The update has to run on the generator held by the object, so the test looks there and not
    // at the local stars.
    auto& running = GeneratorOf<QN_TwinklingStars>(*object);
    running.Update(0.1f, *object);
    // A speed of raw 0 does not stop the stars: the first update at 0.1 s gives a step of the full
    // 0.1 s.
    EXPECT_FLOAT_EQ(running.twinkleSpeed.Step(), 0.1f);

    QN_TwinklingStars painted;
    QuorrixSeedRandom(3);
    // The alpha is drawn between 0.5 and 1. As with the bling, the generator is seeded twice so
    // that the expected value uses the same draw as AddPoint.
    const float alpha = QuorrixRand() / 32767.0f * 0.5f + 0.5f;
    QuorrixSeedRandom(3);
    painted.AddPoint(D3DXVECTOR3(1, 2, 0), 1.25f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(painted.strokes.size(), 1u);
    QN_Particle& star = painted.strokes.front();
    EXPECT_EQ(star.attributes[QN_Particle::kScale], 1.25f);
    EXPECT_FLOAT_EQ(star.attributes[QN_Particle::kAlpha], alpha);
    ASSERT_EQ(star.processes.size(), 1u);
    // Its first step draws a period: either the size stays or it flashes up to 1.5 times it.
    for (int i = 0; i < 50; ++i)
    {
        // Fifty steps of 0.3 s cover 15 s, enough for the star to go through its flashes
        // repeatedly. The size must stay between 1.25 and 1.875, so a flash that failed to return
        // to the painted size, or built on an earlier one, would leave the range.
        star.RunProcesses(0.3f);
        const float size = star.attributes[QN_Particle::kScale];
        EXPECT_GE(size, 1.25f);
        EXPECT_LE(size, 1.25f * 1.5f);
    }
}

TEST(CustomAirBrush, LeavesAFrameOnlyAfterItsDurationAndAtMostOneFramePerUpdate)
{
    QN_CustomAirBrush brush;
    brush.animationSpeed.SetValue(100); // x 0.01: factor 1
    brush.picture = PictureOfSize(8, 8, {0.5f, 0.25f});
    QN_ParticlesObj object(nullptr);
    // Times in eighths of a second are exact, so at 0.5 s the first frame has been shown for just
    // its duration and stays. The switch at 0.625 s starts the count again from 0, without
    // carrying over the extra eighth: at 0.875 s the second frame has had exactly 0.25 s and is
    // still shown, and it gives way at 1 s.
    const struct
    {
        float time;
        uint32_t frame;
    } cases[] = {{0.125f, 0}, {0.25f, 0}, {0.375f, 0}, {0.5f, 0},
                 {0.625f, 1}, {0.75f, 1}, {0.875f, 1}, {1.0f, 0}};
    for (const auto& c : cases)
    {
        brush.Update(c.time, object);
        EXPECT_EQ(brush.picture.frameIndex, c.frame) << "at " << c.time << " s";
    }

    QN_CustomAirBrush quick;
    quick.animationSpeed.SetValue(100);
    // A step of 0.2 s is about twenty times a frame's duration, yet the picture moves on by one
    // frame only.
    quick.picture = PictureOfSize(8, 8, {0.01f, 0.01f, 0.01f});
    quick.Update(0.2f, object);
    EXPECT_EQ(quick.picture.frameIndex, 1u) << "a long step moved more than one frame";
}

TEST(AuroraWaves, SwellSwayAndPulseTheSpritesAlongTheStroke)
{
    const struct
    {
        const char* what;
        unsigned int heightAmplitude, alphaAmplitude, sway, direction;
        float s;
        D3DXVECTOR3 sway_;
        float height, alpha;
    } cases[] = {
        {"all amplitudes 0: still", 0, 0, 0, 0, kQuarterTurn, {0, 0, 0}, 100, 1},
        {"A1 0.5 at the crest", 50, 0, 0, 0, kQuarterTurn, {0, 0, 0}, 150, 1},
        {"A2 0.5 at the crest", 0, 50, 0, 0, kQuarterTurn, {0, 0, 0}, 100, 1.5f},
        {"D 10 at direction 0", 0, 0, 10, 0, kQuarterTurn, {10, 0, 0}, 100, 1},
        {"D 10 at direction 90", 0, 0, 10, 90, kQuarterTurn, {0, 10, 0}, 100, 1},
        {"A2 2 in the trough", 0, 200, 0, 0, -kQuarterTurn, {0, 0, 0}, 100, -1},
    };
    // Height is 100 x (1 + A1 sin), so A1 0.5 gives 150 at the crest. Alpha follows the same form,
    // and with A2 2 in the trough it is 1 - 2 = -1: SpriteAt hands that back without clamping it.
    for (const auto& c : cases)
    {
        QN_Aurora aurora;
        aurora.height.value = 100;
        aurora.heightAmplitude.SetValue(c.heightAmplitude);
        aurora.alphaAmplitude.SetValue(c.alphaAmplitude);
        aurora.swayAmplitude.SetValue(c.sway);
        aurora.swayDirection.value = c.direction;
        const AuroraSprite sprite = aurora.SpriteAt(c.s, aurora.SwayDirection());
        EXPECT_NEAR(sprite.sway.x, c.sway_.x, 1e-5f) << c.what;
        EXPECT_NEAR(sprite.sway.y, c.sway_.y, 1e-5f) << c.what;
        EXPECT_EQ(sprite.sway.z, 0.0f) << c.what;
        EXPECT_NEAR(sprite.height, c.height, 1e-4f) << c.what;
        EXPECT_NEAR(sprite.alpha, c.alpha, 1e-5f) << c.what;
    }
}

TEST(AuroraWaves, TheirClocksAndWavelengthsMoveThePhase)
{
    // One s serves all three waves, so their results differ only through their own wavelengths and
    // clocks. The height gets pi / 2 and doubles to 200; the alpha gets pi plus 1.5 x 0.2 = 0.3
    // radians; the sway stays at pi, where the sine is 0.
    QN_Aurora aurora;
    aurora.height.value = 100;
    aurora.heightAmplitude.SetValue(100);
    aurora.heightWavelength.SetValue(1); // L = 2: s = pi is a quarter of a turn
    aurora.heightWaveSpeed.SetValue(0);
    aurora.alphaAmplitude.SetValue(100);
    aurora.alphaWaveSpeed.SetValue(50); // x 0.03: 1.5 radians per second
    aurora.swayAmplitude.SetValue(10);
    aurora.swaySpeed.SetValue(0);
    auto object = MakeObject(aurora);
    // The clocks advance in the generator the object holds, so both the update and the sprite are
    // taken from it.
    auto& running = GeneratorOf<QN_Aurora>(*object);
    running.Update(0.2f, *object);
    const AuroraSprite sprite = running.SpriteAt(3.1415927f, running.SwayDirection());
    EXPECT_NEAR(sprite.height, 200.0f, 1e-3f);
    EXPECT_NEAR(sprite.alpha, 1.0f + std::sin(3.1415927f + 0.3f), 1e-5f);
    EXPECT_NEAR(sprite.sway.x, 0.0f, 1e-4f) << "sin(pi) with a clock at rest";
}

TEST(AirBrushBatches, AListLongerThanABatchHoldsDrawsNothing)
{
    const struct
    {
        size_t points;
        // A full batch is still drawn. One point more gives a count of 0, not a list cut off at
        // the limit.
        uint32_t counted;
    } cases[] = {{3, 3}, {kMaxSpritesPerArray, kMaxSpritesPerArray}, {kMaxSpritesPerArray + 1, 0}};
    for (const auto& c : cases)
    {
        QN_Bling bling;
        QN_Aurora aurora;
        QN_TwinklingStars stars;
        for (size_t i = 0; i < c.points; ++i)
        {
            bling.strokes.emplace_back(0.0f, 0.0f, 0.0f);
            aurora.strokes.emplace_back(0.0f, 0.0f, 0.0f);
            stars.strokes.emplace_back(0.0f, 0.0f, 0.0f);
        }
        for (QN_AirBrush* brush :
             {static_cast<QN_AirBrush*>(&bling), static_cast<QN_AirBrush*>(&aurora),
              static_cast<QN_AirBrush*>(&stars)})
        {
            auto object = MakeObject(*brush);
            // The counts are filled by the update, so it must run before they are looked at.
            object->Update(0.05f);
            for (size_t i = 0; i < object->BatchCount(); ++i)
                EXPECT_EQ(object->counts[i], c.counted) << c.points << " points, batch " << i;
        }
    }
}
