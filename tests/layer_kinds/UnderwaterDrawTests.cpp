// The underwater layer on a device, with the tests' module's wobble (88): at amplitude 0 the
// captured slide, objects and all, comes back as the plain layer draws it; at the default
// amplitude it is bent, and moves with time; with the skip flag only the borders are left out;
// and a push that found no target leaves the slide drawn flat.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "imagefx/layers/UnderwaterLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
constexpr uint32_t kMagenta = 0xFF00FF;

QN_SafePtr<QN_2D_Light> UnderwaterLayer(unsigned int amplitudeRaw)
{
    auto* layer = new FakeUndervater;
    layer->Effect().effectLink.SetValueQuietly(
        {u"common_res_test.dll", QN_UnderwaterFX::kBuiltInEffectId});
    layer->Effect().amplitude.SetValue(amplitudeRaw);
    return QN_SafePtr<QN_2D_Light>(layer);
}

int CountPixels(const Frame& frame, uint32_t colour)
{
    int count = 0;
    for (UINT y = 0; y < frame.height; ++y)
    {
        for (UINT x = 0; x < frame.width; ++x)
            count += frame.At(x, y) == colour;
    }
    return count;
}
} // namespace

TEST(UnderwaterDraw, StillWaterGivesTheCapturedSlideBack)
{
    TestDevice device(128, 96);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(128, 96);
    const Frame expected = PlainFrame(device, picture, kPictureStretch, 1.0f);
    LayerScene still(device, UnderwaterLayer(0), picture, kPictureStretch);
    ASSERT_EQ(still.loaded, S_OK);
    const Frame drawn = still.DrawUntil(1.0f);
    // The capture comes back through the render target's own sampling, read texel by texel: a
    // fraction of a pixel off at the picture's fine stripes, where the wobble below moves a
    // tenth of the pixels by more than 16.
    EXPECT_LE(LargestDifference(drawn, expected), 24) << "amplitude 0 changed the slide";
    EXPECT_LE(PixelsDiffering(drawn, expected, 16), static_cast<int>(128 * 96 / 100))
        << "amplitude 0 changed the slide";

    LayerScene covered(device, UnderwaterLayer(0), picture, kPictureStretch, true);
    ASSERT_EQ(covered.loaded, S_OK);
    const Frame green = covered.DrawUntil(1.0f);
    EXPECT_EQ(CountPixels(green, kObjectGreen), static_cast<int>(128 * 96))
        << "the objects drawn into the capture did not come back";
}

TEST(UnderwaterDraw, TheWobbleBendsTheSlideAndMoves)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    const Frame unmoved = PlainFrame(device, picture, kPictureStretch, 1.0f);
    LayerScene wobbling(device, UnderwaterLayer(QN_UnderwaterFX::kDefaultAmplitudeRaw), picture,
                        kPictureStretch);
    ASSERT_EQ(wobbling.loaded, S_OK);
    const Frame first = wobbling.DrawUntil(1.0f);
    const Frame later = wobbling.DrawUntil(1.5f);
    EXPECT_GT(PixelsDiffering(first, unmoved, 16), 256 * 192 / 10)
        << "the wobble did not bend the slide";
    EXPECT_GT(PixelsDiffering(first, later, 16), 256 * 192 / 10) << "the wobble stands still";
}

// A wide picture fitted into a square view leaves bars above and below it, which the borders
// paint black; skipped, they keep what the target held.
TEST(UnderwaterDraw, SkippingTheBordersStillDrawsTheSlideThroughTheEffect)
{
    TestDevice device(96, 96);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(96, 48);
    LayerScene still(device, UnderwaterLayer(0), picture, kPictureFit);
    ASSERT_EQ(still.loaded, S_OK);
    const Frame bordered = still.DrawUntil(1.0f);
    ASSERT_EQ(CountPixels(bordered, kMagenta), 0) << "precondition: the bars are not painted";

    IDirect3DDevice9* d3d = device.Device();
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kMagenta, 1.0f, 0);
    still.document.show->Update(1.05f);
    ASSERT_TRUE(SUCCEEDED(d3d->BeginScene()));
    still.document.show->CurrentSlide()->Render(true);
    d3d->EndScene();
    const Frame skipped = ReadFrame(device);
    EXPECT_GT(CountPixels(skipped, kMagenta), 96 * 96 / 4) << "the borders were drawn";
    for (UINT y = 30; y < 66; ++y)
    {
        for (UINT x = 0; x < 96; ++x)
            ASSERT_EQ(skipped.At(x, y), bordered.At(x, y))
                << "the picture differs without the borders at (" << x << ", " << y << ")";
    }
}

TEST(UnderwaterDraw, APushWithoutATargetLeavesTheSlideFlat)
{
    TestDevice device(128, 96);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(128, 96);
    const Frame expected = PlainFrame(device, picture, kPictureStretch, 1.5f);
    LayerScene wobbling(device, UnderwaterLayer(QN_UnderwaterFX::kDefaultAmplitudeRaw), picture,
                        kPictureStretch);
    ASSERT_EQ(wobbling.loaded, S_OK);
    wobbling.DrawUntil(1.0f);
    wobbling.Layer().QN_2D_Light::ReleaseDeviceObjects();
    ASSERT_EQ(wobbling.Layer().RenderTargetBytes(), 0u) << "precondition: the layer has targets";
    const Frame drawn = wobbling.DrawUntil(1.5f);
    EXPECT_LE(LargestDifference(drawn, expected), 8) << "an empty capture was drawn over the slide";
}
