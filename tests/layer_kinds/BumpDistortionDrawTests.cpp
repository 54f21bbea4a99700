// The flame layer's heat distortion on a device, with the tests' module's bump map (62) and
// distortion effect (63): the slide drawn through it is the slide, shifted by no more than the
// strength allows.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "imagefx/layers/BumpDistortion.h"
#include "show/quads/QuadBuffer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
constexpr UINT kWidth = 128, kHeight = 96;

struct Distorted
{
    Frame plain;
    Frame distorted;
};

// The slide as the plain layer draws it, then its picture through the distortion.
Distorted DrawThroughDistortion(TestDevice& device, unsigned int strengthRaw)
{
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    LoadedDocument document;
    const Picture picture = BandedPicture(kWidth, kHeight);
    EXPECT_EQ(LoadSlide(LayerDocument(QN_SafePtr<QN_2D_Light>(new QN_2D_Light), picture),
                        kPictureStretch, {}, document),
              S_OK);
    Distorted frames;
    DrawFrame(document, device.Device(), 0.0f);
    frames.plain = ReadFrame(device);

    BumpDistortion distortion;
    distortion.bumpMap.SetValueQuietly({u"common_res_test.dll", BumpDistortion::kBumpMapId});
    distortion.effectLink.SetValueQuietly({u"common_res_test.dll", BumpDistortion::kEffectId});
    EXPECT_TRUE(distortion.LoadResources()) << "the tests' module has no effect 63";
    distortion.SetSize(kWidth, kHeight);
    distortion.strength.SetValue(strengthRaw);
    distortion.AdvanceTime(0.1f);
    QN_2D_Light& layer = *document.show->CurrentSlide()->Layer();
    EXPECT_TRUE(layer.GetBackgroundQuad());
    device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    if (SUCCEEDED(device.Device()->BeginScene()))
    {
        distortion.Draw(layer, layer.GetBackgroundQuad()->loaded.texture);
        device.Device()->EndScene();
    }
    frames.distorted = ReadFrame(device);
    return frames;
}
} // namespace

TEST(BumpDistortionDraw, WithoutStrengthTheSlideIsUnchanged)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Distorted frames = DrawThroughDistortion(device, 0);
    EXPECT_LE(LargestDifference(frames.distorted, frames.plain), 2)
        << "the distortion without strength changed the slide, or did not draw it";
}

TEST(BumpDistortionDraw, StrengthShiftsTheSlide)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // "stenght" 500 x 0.002 x 0.05 = 0.05: shifts of up to 6 pixels across 128.
    const Distorted frames = DrawThroughDistortion(device, 500);
    EXPECT_GT(PixelsDiffering(frames.distorted, frames.plain, 16), int(kWidth * kHeight / 10))
        << "the bump map did not shift the slide";
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
            ASSERT_NE(frames.distorted.At(x, y), 0xFF00FFu)
                << "nothing drawn at " << x << ", " << y;
    }
}
