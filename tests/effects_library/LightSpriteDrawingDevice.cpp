// Lighting flashes and god rays drawn on a device over a dark picture, read back: a flash lights
// the picture where it stands, and a ray's lit column moves sideways by the cotangent of its
// slant from one row to the next.
#include "effects/sprites/FogAndFlashes.h"
#include "effects/sprites/LightShafts.h"
#include "show/view/Camera.h"
#include "show/view/PictureRect.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/demo-document/DemoShared.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scene_test;

namespace
{
constexpr UINT kSide = 200;
constexpr int kGround = 0x10;

// A device of kSide x kSide pixels showing one slide of a dark grey picture of that size,
// stretched so that picture pixels are screen pixels, with the given sprite effect on it drawing
// a white square.
class LightSpriteDrawing : public ::testing::Test
{
protected:
    void Show(std::unique_ptr<QN_BaseSpriteProp> sprites)
    {
        ASSERT_TRUE(device.Device()) << device.Describe();
        MakeUnitCurrent(device.Device(), view);
        StoredResourceManager stored;
        sprites->mainImage =
            StorePicture(stored, u"C:\\Test\\white.png", {SolidColour(16, 16, 0xFFFFFFFFu)});
        QN_SlideShow_Light show;
        const SlideSettings slide = {
            u"Dark",
            u"C:\\Test\\dark.png",
            kSide,
            kSide,
            [](float, float, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = kGround; },
            0.0f,
            60.0f,
            0.0f,
            QNM_Camera::kModeOff,
            100};
        show.Slides().push_back(MakeSlide(slide, stored));
        show.Slides()[0]->DrawnList().push_back(std::move(sprites));
        ASSERT_EQ(LoadAndBuild(WriteDocument(show, stored), kPictureStretch, document), S_OK);
    }

    TestDevice device{kSide, kSide};
    ScreenView view;
    LoadedDocument document;
};

// The middle of the run of lit pixels in the row, or -1 when none is lit.
float LitMiddle(const Frame& frame, UINT y)
{
    int first = -1, last = -1;
    for (UINT x = 0; x < frame.width; ++x)
    {
        if (frame.Green(x, y) > kGround + 0x40)
        {
            if (first < 0)
                first = static_cast<int>(x);
            last = static_cast<int>(x);
        }
    }
    return first < 0 ? -1.0f : (first + last) * 0.5f;
}
} // namespace

TEST_F(LightSpriteDrawing, AFlashLightsTheDarkPictureWhereItStands)
{
    // A rectangle as wide and high as the flash leaves it one place: centred at (100, 100).
    auto flashes = std::make_unique<QN_LightingConstructor>();
    flashes->size.value = 80;
    flashes->colour.value = 0x00606060;
    flashes->left = flashes->top = 0.3f;
    flashes->right = flashes->bottom = 0.7f;
    ASSERT_NO_FATAL_FAILURE(Show(std::move(flashes)));
    // The flash comes on the first frame whose local time is past 0, at full alpha.
    Frame frame;
    int frames = 0;
    for (; frames < 40; ++frames)
    {
        DrawFrame(document, device.Device(), 0.1f + 0.02f * static_cast<float>(frames));
        frame = ReadFrame(device);
        if (frame.Green(100, 100) > kGround + 8)
            break;
    }
    ASSERT_LT(frames, 40) << "no flash at its place in the first second";
    // Drawn additively: the ground's grey plus the flash's.
    EXPECT_NEAR(frame.Green(100, 100), kGround + 0x60, 8);
    EXPECT_NEAR(frame.Red(100, 100), kGround + 0x60, 8);
    EXPECT_NEAR(frame.Green(20, 20), kGround, 2) << "the flash lit beyond itself";
    EXPECT_NEAR(frame.Green(180, 180), kGround, 2);
}

TEST_F(LightSpriteDrawing, ARaysLitColumnMovesByTheCotangentOfItsSlantPerRow)
{
    // Angle 63: t = 117 degrees, cot t = -0.5095. A frozen clock keeps it from drifting, and an
    // alpha range of [1, 1] places it anew at full alpha on the first frame, at x = 100 still.
    const float kLean = 1.0f / std::tan(117.0f * 3.14159265f / 180.0f);
    auto rays = std::make_unique<QN_GodRayConstructor>();
    rays->angle.value = 63;
    rays->size.value = 20;
    rays->speed.value = 0;
    rays->alphaMinimum = 1.0f;
    rays->left = rays->right = 0.5f;
    ASSERT_NO_FATAL_FAILURE(Show(std::move(rays)));
    DrawFrame(document, device.Device(), 0.1f);
    DrawFrame(document, device.Device(), 0.2f);
    const Frame frame = ReadFrame(device);
    for (UINT y : {20u, 60u, 100u, 140u, 180u})
    {
        const float expected = 100.0f + kLean * (static_cast<float>(y) - 100.0f);
        EXPECT_NEAR(LitMiddle(frame, y), expected, 1.5f) << "row " << y;
    }
    EXPECT_NEAR(LitMiddle(frame, 20) - LitMiddle(frame, 180), -kLean * 160.0f, 2.0f)
        << "the column did not move by the cotangent per row";
}
