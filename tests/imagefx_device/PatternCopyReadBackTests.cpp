// What the pattern brush and the background copy draw through their stand-ins (resources 78 and
// 75 of the tests' module), read back from the back buffer: a 400 x 200 picture stretched over
// a 400 x 200 target, probed inside its uniform blocks.
#include "tests/imagefx_device/StandInEffects.h"

#include "tests/imagefx/TestEffects.h"

#include "document/device/DocResManager.h"
#include "imagefx/pattern/BackgroundCopy.h"
#include "imagefx/pattern/PatternBrush.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;
using imagefx_test::FixedIntensityLine;
using scene_test::Frame;

namespace
{
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 200;
constexpr UINT kMiddleY = kHeight / 2;
constexpr int kTolerance = 2;

// A 100 x 50 opaque tile, its left half white and its right half black.
std::vector<uint8_t> HalfWhiteTilePng()
{
    Picture tile{100, 50, 4, {}};
    for (uint32_t y = 0; y < tile.height; ++y)
        for (uint32_t x = 0; x < tile.width; ++x)
        {
            const uint8_t grey = x < tile.width / 2 ? 255 : 0;
            tile.pixels.insert(tile.pixels.end(), {grey, grey, grey, 255});
        }
    return PngWriter::Encode(tile);
}

std::unique_ptr<QN_PatternBrush> Brush(int mode)
{
    auto brush = std::make_unique<QN_PatternBrush>();
    brush->effectLink.SetValueQuietly(InTestModule(brush->effectLink));
    brush->effectMode.value = mode;
    return brush;
}

// The tile stored with the loaded document, as the authoring tool stores a picture it embeds.
FileLinkValue StoreTile(EffectSlide& built)
{
    ResourceBlob blob(u"C:\\Test\\tile.png");
    const std::vector<uint8_t> png = HalfWhiteTilePng();
    blob.SetBytes(png.data(), static_cast<uint32_t>(png.size()));
    auto& manager = static_cast<QN_DocResManager&>(*built.document.manager);
    return manager.AddImageFromBlob(blob)->Value();
}

std::unique_ptr<QN_BackgroundCopy> Copy(int shiftX, int shiftY, int horizontal)
{
    auto copy = std::make_unique<QN_BackgroundCopy>();
    copy->effectLink.SetValueQuietly(InTestModule(copy->effectLink));
    copy->rectangle.firstExtra.value = shiftX;
    copy->rectangle.secondExtra.value = shiftY;
    copy->horizontalFlag.value = horizontal;
    return copy;
}
} // namespace

// Tiles of 100 x 50 over 400 x 200: the tile's left half covers x 100 to 149 of the second tile
// across, its right half 150 to 199.
TEST(PatternReadBack, TileLiesOverThePictureByItsMirrorsAndIntensity)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* what;
        int mode;
        int mirror;
        float intensity;
        int at125, at175;
    } cases[] = {
        {"white, then black", kBackgroundPicture, 0, 1.0f, 255, 0},
        {"mirrored across, the reverse", kBackgroundPicture, 1, 1.0f, 0, 255},
        {"in post-process mode alike", kPostProcess, 0, 1.0f, 255, 0},
        {"intensity 0 leaves the grey picture", kBackgroundPicture, 0, 0.0f, 100, 100},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(LoadPictureSlide(device.Device(), view,
                                   BlockPicture(kWidth, kHeight, 100, 100, 0, 0), built),
                  S_OK);
        auto brush = Brush(c.mode);
        brush->patternLink.SetValueQuietly(StoreTile(built));
        brush->mirrorHorizontally.value = c.mirror;
        brush->timing.SetTimeLine(std::make_unique<FixedIntensityLine>(c.intensity));
        BuildWithObjects(built, Objects(std::move(brush)));
        const Frame frame = built.Draw(device);
        EXPECT_NEAR(frame.Red(125, kMiddleY - 10), c.at125, kTolerance) << c.what;
        EXPECT_NEAR(frame.Red(175, kMiddleY - 10), c.at175, kTolerance) << c.what;
        EXPECT_NEAR(frame.Red(325, 20), c.at125, kTolerance) << c.what << ": every tile";
        EXPECT_NEAR(frame.Green(175, kMiddleY - 10), c.at175, kTolerance) << c.what;
    }
}

// Without a pattern the brush sets its mix colour and draws nothing; in post-process mode it
// does not ask for the picture either, so the slide's picture stands.
TEST(PatternReadBack, WithoutAPatternThePictureStands)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    for (const int mode : {kBackgroundPicture, kPostProcess})
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(LoadPictureSlide(device.Device(), view,
                                   BlockPicture(kWidth, kHeight, 100, 100, 0, 0), built),
                  S_OK);
        auto brush = Brush(mode);
        brush->timing.SetTimeLine(std::make_unique<FixedIntensityLine>(0.5f));
        BuildWithObjects(built, Objects(std::move(brush)));
        const Frame frame = built.Draw(device);
        for (const UINT x : {20u, 200u, 380u})
            EXPECT_EQ(frame.At(x, kMiddleY), 0x646464u) << "mode " << mode << ", x " << x;
        float mix[4] = {};
        ASSERT_EQ(BuiltEffect(built, 0).CompiledEffect()->GetFloatArray("mix_color", mix, 4), S_OK);
        EXPECT_FLOAT_EQ(mix[0], 1.0f);
        EXPECT_FLOAT_EQ(mix[3], 0.5f) << "the time line's intensity";
    }
}

TEST(PatternReadBack, PlacementReachesTheCompiledEffectBesideItsScale)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(LoadPictureSlide(device.Device(), view, BlockPicture(kWidth, kHeight, 100, 100, 0, 0),
                               built),
              S_OK);
    auto brush = Brush(kBackgroundPicture);
    brush->patternLink.SetValueQuietly(StoreTile(built));
    brush->angle.value = 90;
    brush->scale.SetValue(25); // "Scale" 0.5, so that it cannot pass for "scale"
    BuildWithObjects(built, Objects(std::move(brush)));
    built.Draw(device);
    ID3DXEffect& effect = *BuiltEffect(built, 0).CompiledEffect().Get();
    float values[4] = {};
    ASSERT_EQ(effect.GetFloatArray("coord_transf", values, 4), S_OK);
    const float expected[4] = {0.0f, 4.0f, -4.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << "coord_transf " << i;
    ASSERT_EQ(effect.GetFloatArray("scale", values, 2), S_OK);
    EXPECT_FLOAT_EQ(values[0], 2.0f) << "the tile's width / height";
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    ASSERT_EQ(effect.GetFloatArray("Scale", values, 2), S_OK);
    EXPECT_FLOAT_EQ(values[0], 4.0f) << "the picture's aspect over Scale 0.5";
    EXPECT_FLOAT_EQ(values[1], 2.0f);
}

// A bar of 200 over black at x 100 to 119; the stand-in draws the mean of the picture and of
// the picture moved by the offset.
TEST(CopyReadBack, HalfBrightCopyLiesBesideTheHalfBrightBar)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* what;
        int shiftX, horizontal;
        UINT halfBars[2];
        UINT dark[3];
    } cases[] = {
        {"shift 40: the copy at 140", 40, 0, {110, 150}, {90, 130, 170}},
        // With the flag the copy samples 1.1 - u, mirrored: the bar's 0.25 - 0.3 lands at 0.8
        // to 0.85 of the width.
        {"the flag mirrors the copy", 40, 1, {110, 330}, {90, 150, 310}},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        EffectSlide built;
        ASSERT_EQ(LoadPictureSlide(device.Device(), view,
                                   BlockPicture(kWidth, kHeight, 0, 200, 100, 120), built),
                  S_OK);
        BuildWithObjects(built, Objects(Copy(c.shiftX, 0, c.horizontal)));
        const Frame frame = built.Draw(device);
        for (const UINT x : c.halfBars)
            EXPECT_NEAR(frame.Red(x, kMiddleY), 100, kTolerance) << c.what << ", x " << x;
        for (const UINT x : c.dark)
            EXPECT_NEAR(frame.Red(x, kMiddleY), 0, kTolerance) << c.what << ", x " << x;
    }
}

TEST(CopyReadBack, OffsetReachesTheCompiledEffect)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    EffectSlide built;
    ASSERT_EQ(LoadPictureSlide(device.Device(), view,
                               BlockPicture(kWidth, kHeight, 0, 200, 100, 120), built),
              S_OK);
    BuildWithObjects(built, Objects(Copy(40, -20, 0)));
    built.Draw(device);
    float offset[2] = {};
    ASSERT_EQ(BuiltEffect(built, 0).CompiledEffect()->GetFloatArray("offset", offset, 2), S_OK);
    EXPECT_NEAR(offset[0], 0.1f, 1e-6f);
    EXPECT_NEAR(offset[1], -0.1f, 1e-6f);
}
