// A render unit's frames with the document this test program carries ("DDS" 107, the demo
// document): the splash first, the load second, the show from then on, and a device reset.
#include "tests/scene/SceneTestSupport.h"

#include "show/scene/MonitorScene.h"
#include "show/view/PictureRect.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
// The demo document's first slide is a 2:1 picture: fitted on 256 x 192 it leaves 32-pixel bars.
constexpr UINT kWidth = 256, kHeight = 192;

bool IsBlack(uint32_t rgb)
{
    return rgb == 0;
}
} // namespace

TEST(MonitorScene, SplashThenLoadThenTheShow)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());

    ASSERT_EQ(scene.Render(0.0f, kPictureFit), S_OK);
    EXPECT_TRUE(scene.SplashShown());
    EXPECT_FALSE(scene.Loaded()) << "the first frame loaded the document";
    Frame frame = ReadFrame(device);
    // The splash square: side 128 centred, left 64, top 32.
    EXPECT_FALSE(IsBlack(frame.At(128, 96))) << "no splash in the middle";
    EXPECT_TRUE(IsBlack(frame.At(32, 96))) << "the splash is not a centred square";

    ASSERT_EQ(scene.Render(0.1f, kPictureFit), S_OK);
    EXPECT_TRUE(scene.Loaded()) << "the second frame did not load the document";
    ASSERT_TRUE(scene.Show());
    EXPECT_EQ(scene.Show()->Slides().size(), 38u);

    ASSERT_EQ(scene.Render(0.2f, kPictureFit), S_OK);
    frame = ReadFrame(device);
    EXPECT_FALSE(IsBlack(frame.At(128, 96))) << "the third frame shows no picture";
    EXPECT_TRUE(IsBlack(frame.At(128, 8))) << "no bar above the fitted picture";
    EXPECT_TRUE(IsBlack(frame.At(128, 186))) << "no bar below the fitted picture";
}

TEST(MonitorScene, KeepsPlayingAfterADeviceReset)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    for (float t : {0.0f, 0.1f, 0.2f})
        ASSERT_EQ(scene.Render(t, kPictureFit), S_OK);

    scene.InvalidateDeviceObjects();
    EXPECT_FALSE(scene.Loaded());
    ASSERT_EQ(ResetDevice(device.Device()), S_OK) << "a default-pool object outlived the release";
    scene.MakeCurrent(device.Device());
    ASSERT_EQ(scene.Render(0.3f, kPictureFit), S_OK);
    EXPECT_TRUE(scene.Loaded()) << "the frame after the reset did not restore the show";
    ASSERT_EQ(scene.Render(0.4f, kPictureFit), S_OK);
    const Frame frame = ReadFrame(device);
    EXPECT_FALSE(IsBlack(frame.At(128, 96))) << "nothing drawn after the reset";
    EXPECT_TRUE(IsBlack(frame.At(128, 8)));
}
