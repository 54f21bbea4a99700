// The flame layer on a device, with the tests' module's fire (effect 92 through "AsEffect",
// pictures 7 and 8) and heat distortion (62, 63): the fire burns only over the lower 65 % of
// the picture, moved down by its offset; with both switches off, or a distortion without
// strength, the slide is the plain layer's; the distortion shimmers and moves; a push that
// found no target leaves the slide drawn flat; the fire burns on after a device reset.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "imagefx/layers/FlameLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
const char16_t kTestModule[] = u"common_res_test.dll";
constexpr UINT kWidth = 128, kHeight = 96;

struct Flame
{
    bool fire = true;
    int distortion = 1;
    unsigned int strength = 25;
    unsigned int offset = 0;
};

QN_SafePtr<QN_2D_Light> FlameLayer(const Flame& wanted)
{
    auto* layer = new QN_FlameLight;
    layer->fireSwitch.value = wanted.fire ? 1 : 0;
    layer->distortionSwitch.value = wanted.distortion;
    layer->fireOffset.value = wanted.offset;
    BumpDistortion& distortion = layer->Distortion();
    distortion.bumpMap.SetValueQuietly({kTestModule, BumpDistortion::kBumpMapId});
    distortion.effectLink.SetValueQuietly({kTestModule, BumpDistortion::kEffectId});
    distortion.strength.SetValue(wanted.strength);
    QN_FireFX& fire = layer->Fire();
    fire.effectLink.SetValueQuietly({kTestModule, QN_FireFX::kBuiltinEffectId});
    fire.patternLink.SetValueQuietly({kTestModule, QN_FlameLight::kFirePatternId});
    fire.noiseLink.SetValueQuietly({kTestModule, QN_FlameLight::kFireNoiseId});
    return QN_SafePtr<QN_2D_Light>(layer);
}

// The rows from first to last (not included).
Frame Rows(const Frame& frame, UINT first, UINT last)
{
    Frame rows;
    rows.width = frame.width;
    rows.height = last - first;
    rows.pixels.assign(frame.pixels.begin() + first * frame.width,
                       frame.pixels.begin() + last * frame.width);
    return rows;
}

// Pixels of the rows from first to last (not included) that differ by more than 8 in a channel.
int PixelsDifferingInRows(const Frame& a, const Frame& b, UINT first, UINT last)
{
    return PixelsDiffering(Rows(a, first, last), Rows(b, first, last), 8);
}
} // namespace

// On 96 rows the fire's quad begins at 35 % of the height, row 33.6, and 20 units of offset move
// it 9.6 rows down. Its tongues reach up to 0.9 of the flame picture (v 0.1, bent by the noise by
// at most 0.02), at least 5.2 rows below the quad's top: no fire above row 38, or 48 with the
// offset. A band just below each of those burns.
TEST(FlameDraw, TheFireBurnsOnlyOverTheLowerPart)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    const struct
    {
        unsigned int offset;
        UINT clearRows;
        UINT burningFrom;
    } cases[] = {{0, 38, 48}, {20, 48, 58}};
    for (const auto& c : cases)
    {
        Flame burning;
        burning.distortion = 0;
        burning.offset = c.offset;
        LayerScene flame(device, FlameLayer(burning), picture, kPictureStretch);
        ASSERT_EQ(flame.loaded, S_OK);
        const Frame drawn = flame.DrawUntil(1.5f);
        EXPECT_FALSE(flame.Layer().NeedsRenderTarget()) << "switched off, the slide is captured";
        EXPECT_EQ(PixelsDifferingInRows(drawn, plain, 0, c.clearRows), 0)
            << "fire above its tongues' reach, offset " << c.offset;
        EXPECT_GT(PixelsDifferingInRows(drawn, plain, c.burningFrom, c.burningFrom + 8), 0)
            << "no fire just below the tongues' reach, offset " << c.offset;
        EXPECT_GT(PixelsDifferingInRows(drawn, plain, 72, kHeight), int(kWidth * 24 / 4))
            << "no fire over the bottom of the picture, offset " << c.offset;
    }
}

TEST(FlameDraw, SwitchedOffOrWithoutStrengthTheSlideIsThePlainLayers)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    const struct
    {
        const char* what;
        int distortion;
        unsigned int strength;
        int largest; // the capture is read back texel by texel through the target
    } cases[] = {{"both switches off", 0, 25, 2}, {"a distortion of strength 0", 1, 0, 24}};
    for (const auto& c : cases)
    {
        Flame still;
        still.fire = false;
        still.distortion = c.distortion;
        still.strength = c.strength;
        LayerScene flame(device, FlameLayer(still), picture, kPictureStretch);
        ASSERT_EQ(flame.loaded, S_OK) << c.what;
        const Frame drawn = flame.DrawUntil(1.5f);
        EXPECT_EQ(flame.Layer().NeedsRenderTarget(), c.distortion != 0) << c.what;
        EXPECT_LE(LargestDifference(drawn, plain), c.largest) << c.what;
        EXPECT_LE(PixelsDiffering(drawn, plain, 16), int(kWidth * kHeight / 100)) << c.what;
    }
}

TEST(FlameDraw, TheHeatShimmers)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    Flame heat;
    heat.fire = false;
    heat.strength = 500;
    LayerScene flame(device, FlameLayer(heat), picture, kPictureStretch);
    ASSERT_EQ(flame.loaded, S_OK);
    const Frame first = flame.DrawUntil(1.5f);
    ASSERT_TRUE(flame.Layer().NeedsRenderTarget()) << "the distortion's effect was not found";
    const Frame later = flame.DrawUntil(4.0f);
    EXPECT_GT(PixelsDiffering(first, plain, 16), int(kWidth * kHeight / 10)) << "no shimmer";
    EXPECT_GT(PixelsDiffering(first, later, 16), int(kWidth * kHeight / 20))
        << "the shimmer stands still";
}

TEST(FlameDraw, APushWithoutATargetLeavesTheSlideFlat)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    Flame heat;
    heat.fire = false;
    heat.strength = 500;
    LayerScene flame(device, FlameLayer(heat), picture, kPictureStretch);
    ASSERT_EQ(flame.loaded, S_OK);
    flame.DrawUntil(1.0f);
    flame.Layer().QN_2D_Light::ReleaseDeviceObjects();
    ASSERT_EQ(flame.Layer().RenderTargetBytes(), 0u) << "precondition: the layer has targets";
    const Frame drawn = flame.DrawUntil(1.5f);
    EXPECT_LE(LargestDifference(drawn, plain), 8) << "an empty capture was drawn over the slide";
}

TEST(FlameDraw, TheFireBurnsOnAfterADeviceReset)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(kWidth, kHeight);
    const Frame plain = PlainFrame(device, picture, kPictureStretch, 1.5f);
    Flame burning;
    burning.distortion = 0;
    LayerScene flame(device, FlameLayer(burning), picture, kPictureStretch);
    ASSERT_EQ(flame.loaded, S_OK);
    flame.DrawUntil(1.0f);

    flame.document.show->ReleaseDeviceObjects();
    ASSERT_EQ(ResetDevice(device.Device()), S_OK) << "the flame's objects outlived the release";
    MakeUnitCurrent(device.Device(), flame.view);
    flame.document.show->RestoreDeviceObjects();
    const Frame drawn = flame.DrawUntil(1.5f);
    EXPECT_EQ(PixelsDifferingInRows(drawn, plain, 0, 38), 0) << "fire above its tongues' reach";
    EXPECT_GT(PixelsDifferingInRows(drawn, plain, 72, kHeight), int(kWidth * 24 / 4))
        << "no fire after the reset";
}
