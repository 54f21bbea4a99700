// The water-ring layer on a device: still water without refraction or highlights shows the
// picture as the plain layer does; drops and refraction move it; highlights only brighten; the
// capture mode carries the slide's objects under the water; the water survives a device reset;
// and a push that found no target leaves the slide drawn flat.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "imagefx/layers/WaterRingLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
// The defaults give rippling, refracting and lit water; a test sets to 0 whatever would disturb
// its own measurement.
struct Water
{
    // 0 leaves the slide's objects over the water, 1 captures them with the picture and lays them
    // under it.
    int mode = 0;
    unsigned int refraction = 20;
    unsigned int specular = 90;
    // Ten drops a second, each as deep as the layer allows.
    unsigned int dropRate = 600;
    unsigned int dropStrength = 100;
};

QN_SafePtr<QN_2D_Light> WaterLayer(const Water& water)
{
    // The plain pointer gives access to the ring layer's own settings, which are filled in before
    // the layer is handed on as a QN_2D_Light.
    auto* layer = new QN_WaterRingLight;
    layer->mode.value = water.mode;
    layer->refraction.value = water.refraction;
    layer->specularLevel.SetValue(water.specular);
    layer->dropRate.SetValue(water.dropRate);
    layer->dropStrength.value = water.dropStrength;
    return QN_SafePtr<QN_2D_Light>(layer);
}
} // namespace

TEST(WaterRingDraw, StillWaterShowsThePictureAsThePlainLayerDoes)
{
    // The second case doubles the 48 by 36 picture to 96 by 72, which leaves 24 of the view's 96
    // rows to the bars.
    const struct
    {
        // Printed with a failed check to tell which case it was.
        const char* fault;
        UINT width, height;
        uint32_t pictureWidth, pictureHeight;
        int position;
    } cases[] = {
        {"stretched over a back buffer of its own size", 64, 48, 64, 48, kPictureStretch},
        {"fitted with bars into a larger, squarer view", 96, 96, 48, 36, kPictureFit},
        {"stretched from a smaller picture", 80, 60, 40, 30, kPictureStretch},
    };
    // Drops keep falling at the default rate. Without refraction and highlights their ripples must
    // leave no trace in the picture.
    Water still;
    still.refraction = 0;
    still.specular = 0;
    for (const auto& c : cases)
    {
        TestDevice device(c.width, c.height);
        ASSERT_TRUE(device.Device()) << device.Describe();
        const Picture picture = BandedPicture(c.pictureWidth, c.pictureHeight);
        const Frame expected = PlainFrame(device, picture, c.position, 1.0f);
        LayerScene water(device, WaterLayer(still), picture, c.position);
        ASSERT_EQ(water.loaded, S_OK) << c.fault;
        const Frame drawn = water.DrawUntil(1.0f);
        EXPECT_LE(LargestDifference(drawn, expected), 24) << c.fault;
        // Two limits work together: no channel may be off by more than 24, and at most one pixel
        // in fifty by more than 8, which is 61 of the 3072 pixels in the first case.
        EXPECT_LE(PixelsDiffering(drawn, expected, 8), static_cast<int>(c.width * c.height / 50))
            << c.fault;
    }
}

TEST(WaterRingDraw, DropsAndRefractionMoveThePicture)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    // Until 0 draws a single frame. It stands for the plain picture at later times too, so the
    // comparison relies on that picture not changing with time.
    const Frame unmoved = PlainFrame(device, picture, kPictureStretch, 0.0f);
    Water rippled;
    // Without highlights, a changed pixel can only come from the picture being shifted.
    rippled.specular = 0;
    LayerScene water(device, WaterLayer(rippled), picture, kPictureStretch);
    ASSERT_EQ(water.loaded, S_OK);
    const Frame first = water.DrawUntil(2.0f);
    // Only two more frames, at 2.05 and 2.1, so the water has to move visibly within a tenth of a
    // second.
    const Frame later = water.DrawUntil(2.1f);
    EXPECT_GT(PixelsDiffering(first, unmoved, 16), 256 * 192 / 10)
        << "refraction through the rippled water did not move the picture";
    EXPECT_GT(PixelsDiffering(first, later, 8), 256 * 192 / 20) << "the water stands still";
}

TEST(WaterRingDraw, HighlightsOnlyBrighten)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    // Both keep the default refraction and drops and differ in the highlights alone.
    Water dull, shiny;
    dull.specular = 0;
    shiny.specular = 100;
    LayerScene unlit(device, WaterLayer(dull), picture, kPictureStretch);
    ASSERT_EQ(unlit.loaded, S_OK);
    const Frame base = unlit.DrawUntil(1.5f);
    // Building this scene seeds the random numbers again, so its drops repeat those of the unlit
    // one. The unlit scene is therefore played to its end first, and both run to the same time;
    // otherwise the pixels could not be compared one by one.
    LayerScene lit(device, WaterLayer(shiny), picture, kPictureStretch);
    ASSERT_EQ(lit.loaded, S_OK);
    const Frame highlighted = lit.DrawUntil(1.5f);
    int brightened = 0;
    for (UINT y = 0; y < base.height; ++y)
    {
        for (UINT x = 0; x < base.width; ++x)
        {
            for (int shift : {16, 8, 0})
            {
                const int before = static_cast<int>((base.At(x, y) >> shift) & 0xFF);
                const int after = static_cast<int>((highlighted.At(x, y) >> shift) & 0xFF);
                // Two levels of tolerance allow for rounding in the blend.
                ASSERT_GE(after, before - 2) << "a highlight darkened (" << x << ", " << y << ")";
                // This counts channels, not pixels: a pixel that brightens in all three adds 3, so
                // seven such pixels already pass the limit of 20.
                brightened += after > before + 16;
            }
        }
    }
    EXPECT_GT(brightened, 20) << "no highlight on the rippled water";
}

TEST(WaterRingDraw, TheCaptureModeLaysTheObjectsUnderTheWater)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    Water shiny;
    shiny.specular = 100;
    // The green object fills the target in both modes. Refraction, left at its default, cannot
    // show on a capture of one colour, so only highlights can turn a pixel away from the exact
    // green.
    for (int mode : {0, 1})
    {
        shiny.mode = mode;
        LayerScene water(device, WaterLayer(shiny), picture, kPictureStretch, true);
        ASSERT_EQ(water.loaded, S_OK);
        const Frame frame = water.DrawUntil(1.5f);
        int green = 0, highlighted = 0;
        for (UINT y = 0; y < frame.height; ++y)
        {
            for (UINT x = 0; x < frame.width; ++x)
            {
                // Satisfied by lit pixels as well, since a highlight adds light and leaves green
                // high; the next line asks for the exact colour instead.
                green += frame.Green(x, y) > 200;
                highlighted += frame.At(x, y) != kObjectGreen;
            }
        }
        const int pixels = static_cast<int>(frame.width * frame.height);
        EXPECT_EQ(green, pixels) << "mode " << mode << ": the object is not over the picture";
        if (mode == 0)
            EXPECT_EQ(highlighted, 0) << "mode 0 lit the objects drawn over the water";
        else
            EXPECT_GT(highlighted, 10)
                << "mode 1 did not draw the captured objects under the water";
    }
}

TEST(WaterRingDraw, TheWaterSurvivesADeviceReset)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    Water still;
    still.refraction = 0;
    still.specular = 0;
    // The plain scene is gone once PlainFrame returns, so its render targets cannot block the
    // reset below.
    const Frame expected = PlainFrame(device, picture, kPictureStretch, 0.0f);
    LayerScene water(device, WaterLayer(still), picture, kPictureStretch);
    ASSERT_EQ(water.loaded, S_OK);
    water.DrawUntil(1.0f);

    // Direct3D 9 refuses a reset while resources in the default pool are alive, so the release has
    // to come first and the restore after the reset.
    water.document.show->ReleaseDeviceObjects();
    ASSERT_EQ(ResetDevice(device.Device()), S_OK) << "the water's buffers outlived the release";
    MakeUnitCurrent(device.Device(), water.view);
    water.document.show->RestoreDeviceObjects();
    // Magenta makes a missing draw visible: if the layer painted nothing after the reset, the
    // frame would be far more than 24 levels from the picture.
    device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    // The scene's time runs on across the reset, with ten frames from 1.05 to 1.5.
    const Frame drawn = water.DrawUntil(1.5f);
    EXPECT_LE(LargestDifference(drawn, expected), 24) << "no water after the reset";
}

TEST(WaterRingDraw, APushWithoutATargetLeavesTheSlideFlat)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const Picture picture = BandedPicture(256, 192);
    const Frame expected = PlainFrame(device, picture, kPictureStretch, 0.0f);
    // Refraction and highlights stay at their defaults, so water drawn over the slide would show
    // in the comparison.
    Water capturing;
    capturing.mode = 1;
    LayerScene water(device, WaterLayer(capturing), picture, kPictureStretch);
    ASSERT_EQ(water.loaded, S_OK);
    water.DrawUntil(0.5f);
    QN_2D_Light& layer = water.Layer();
    // The qualified name bypasses virtual dispatch and runs only the base class's release. The
    // targets go while whatever the ring layer releases in an override of its own stays, and the
    // frames that follow are drawn without a restore.
    layer.QN_2D_Light::ReleaseDeviceObjects();
    ASSERT_EQ(layer.RenderTargetBytes(), 0u) << "precondition: the layer still has targets";
    const Frame drawn = water.DrawUntil(1.0f);
    // The limit is tighter than the 24 allowed for still water, because here the slide should come
    // out as the plain layer draws it.
    EXPECT_LE(LargestDifference(drawn, expected), 8) << "an empty capture was drawn over the slide";
}
