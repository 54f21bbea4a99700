// What image effects draw over a slide, read back from the back buffer: the picture an effect
// reads in each mode, effects chained through the render-target pair, effects that must leave
// the picture alone, and an effect that draws through its grid.
#include "tests/imagefx_device/StandInEffects.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using scene_test::Frame;

namespace
{
constexpr uint32_t kSide = 64;
// Halves to 100 and again to 50 without a remainder, so one pass and two passes have whole values
// to compare with.
constexpr uint32_t kGrey = 200;
// The stand-in's "MainFX" halves the red it reads.
constexpr int kHalfGrey = 100;
// Room for rounding between 8-bit colours and the shader's floats, yet far less than the gaps
// between the values told apart here: 0, 50, 100 and 200.
constexpr int kTolerance = 2;

// Left and right quarter of the back buffer, away from the middle.
constexpr UINT kLeftX = kSide / 4;
// With kLeftX the probes are at x = 16 and 48, each 16 pixels from x = 32, where the grid over the
// left half ends, so filtering along that edge cannot reach them.
constexpr UINT kRightX = 3 * kSide / 4;
constexpr UINT kMiddleY = kSide / 2;
} // namespace

TEST(EffectReadBack, PostProcessReadsThePictureDrawnSoFar)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        int mode;
        // In post-process mode the left probe reads the green object, which has no red, and half
        // of 0 is 0; the right one reads the grey, 200 / 2 = 100. In background mode the object is
        // not read at all, so both sides show the picture's own 200.
        int leftRed, rightRed;
    } cases[] = {
        {"\"MainFX\" must see the green object behind it (no red there)", kPostProcess, 0,
         kHalfGrey},
        {"\"Main\" re-draws the background picture over the green object", kBackgroundPicture, 200,
         200},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        // The list runs from front to back: the effect comes first and is drawn last, over the
        // green half.
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, kGrey},
                                   Objects(std::make_unique<StandInEffect>(c.mode),
                                           std::make_unique<GreenLeftHalf>()),
                                   built),
                  S_OK);
        const Frame frame = built.Draw(device);
        EXPECT_NEAR(frame.Red(kLeftX, kMiddleY), c.leftRed, kTolerance) << c.fault;
        EXPECT_NEAR(frame.Red(kRightX, kMiddleY), c.rightRed, kTolerance) << c.fault;
        EXPECT_EQ(frame.Green(kLeftX, kMiddleY), 0) << c.fault << ": the effect draws over all";
        EXPECT_EQ(frame.Green(kRightX, kMiddleY), 0) << c.fault << ": the effect draws over all";
    }
}

// Reading the background picture instead of the other effect's output, or losing one of the two
// passes, would leave 100 instead of 50.
TEST(EffectReadBack, PostProcessEffectsChainThroughTheTargetPair)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, kGrey},
                               Objects(std::make_unique<StandInEffect>(kPostProcess),
                                       std::make_unique<StandInEffect>(kPostProcess)),
                               built),
              S_OK);
    const Frame frame = built.Draw(device);
    // The first drawn swaps the pair and halves 200 to 100; the last pops it and halves again.
    EXPECT_NEAR(frame.Red(kLeftX, kMiddleY), 50, kTolerance);
    // Near the bottom right corner, at y = 60, to show that the passes cover the picture down to
    // its edge and not just the middle row.
    EXPECT_NEAR(frame.Red(kRightX, kSide - 4), 50, kTolerance);
}

TEST(EffectReadBack, EffectsThatDoNotDrawLeaveThePicture)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        int mode;
        bool linked;
        bool enabled;
    } cases[] = {
        {"a disabled post-process effect", kPostProcess, true, false},
        {"a post-process effect without a compiled effect left the slide black", kPostProcess,
         false, true},
        {"an effect without a compiled effect", kBackgroundPicture, false, true},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, kGrey},
                                   Objects(std::make_unique<StandInEffect>(c.mode, c.linked)),
                                   built),
                  S_OK);
        // Switched off on the slide's own object once the slide is built, so the effect has been
        // set up and just must not draw.
        built.slide->DrawnObjects()[0]->SetEnabled(c.enabled);
        const Frame frame = built.Draw(device);
        for (const UINT x : {kLeftX, kRightX})
            EXPECT_EQ(frame.At(x, kMiddleY), 0xC8C8C8u) << c.fault;
    }
}

TEST(EffectReadBack, GridLimitsTheBackgroundModeToItsQuad)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        int mode;
        // In background mode the left red is 200 whether the effect drew or not; the green tells
        // the two apart, 0 where it drew and 200 where the grey was left.
        int leftRed, leftGreen, rightRed, rightGreen;
    } cases[] = {
        {"\"Main\" through a grid over the left half changes only that half", kBackgroundPicture,
         200, 0, 200, 200},
        {"post-process mode draws the whole background quad, not the grid", kPostProcess, kHalfGrey,
         0, kHalfGrey, 0},
    };
    for (const auto& c : cases)
    {
        auto effect = std::make_unique<GridStandInEffect>(c.mode);
        const float half = kSide / 2.0f;
        const float side = static_cast<float>(kSide);
        // The corners go top left, bottom left, top right, bottom right, in pixels: a quad 32 wide
        // and 64 high at the left edge.
        effect->quad.corners[0].value = D3DXVECTOR3(0, 0, 0);
        effect->quad.corners[1].value = D3DXVECTOR3(0, side, 0);
        effect->quad.corners[2].value = D3DXVECTOR3(half, 0, 0);
        effect->quad.corners[3].value = D3DXVECTOR3(half, side, 0);
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(BuildEffectSlide(device.Device(), view, {kSide, kSide, kGrey},
                                   Objects(std::move(effect)), built),
                  S_OK);
        const Frame frame = built.Draw(device);
        EXPECT_NEAR(frame.Red(kLeftX, kMiddleY), c.leftRed, kTolerance) << c.fault;
        EXPECT_NEAR(frame.Green(kLeftX, kMiddleY), c.leftGreen, kTolerance) << c.fault;
        EXPECT_NEAR(frame.Red(kRightX, kMiddleY), c.rightRed, kTolerance) << c.fault;
        EXPECT_NEAR(frame.Green(kRightX, kMiddleY), c.rightGreen, kTolerance) << c.fault;
    }
}

// "Scale" carries the picture's aspect divided by the Scale result; a Scale of 0 would make
// it infinite, so the effect keeps its values and still draws.
TEST(EffectReadBack, ScaleReachesTheEffectOnlyWhenFinite)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    auto effect = std::make_unique<GridStandInEffect>(kPostProcess);
    // Raw 25 is a Scale of 0.5.
    effect->scale.SetValue(25);
    ASSERT_EQ(BuildEffectSlide(device.Device(), view, {2 * kSide, kSide, kGrey},
                               Objects(std::move(effect)), built),
              S_OK);
    built.Draw(device);
    // The effect made above was moved away, so later changes and reads go through the one the
    // slide draws.
    QN_FX_Constructor& clone = BuiltEffect(built, 0);
    ASSERT_TRUE(clone.CompiledEffect());
    float scale[4] = {};
    ASSERT_EQ(clone.CompiledEffect()->GetFloatArray("Scale", scale, 4), S_OK);
    // With aspect 2 the first two are 2 / 0.5 = 4 and 1 / 0.5 = 2; the last two are their
    // reciprocals, 1 / 4 and 1 / 2.
    const float expected[4] = {4.0f, 2.0f, 0.25f, 0.5f}; // a 2:1 picture at Scale 0.5
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(scale[i], expected[i]) << "value " << i;

    clone.scale.SetValue(0);
    // A second frame, so that the effect runs once more with the Scale at 0. Reading "Scale" again
    // must give the first frame's numbers and not the result of a division by 0.
    const Frame frame = built.Draw(device, 0.1f);
    ASSERT_EQ(clone.CompiledEffect()->GetFloatArray("Scale", scale, 4), S_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(scale[i], expected[i]) << "value " << i << " after Scale 0";
    // 100 shows that "MainFX" ran in this frame too; a skipped draw would leave the grey at 200.
    EXPECT_NEAR(frame.Red(kLeftX, kMiddleY), kHalfGrey, kTolerance) << "still drawn";
}
