// What a frame that cannot go on leaves behind: a document that fails to load leaves the unit
// unloaded, an exception in a frame puts the saver into its error state instead of ending it,
// and released units leave no device published for the document side.
#include "document/device/CurrentDevice.h"
#include "show/scene/MonitorScene.h"
#include "show/slides/DocumentLoader.h"
#include "show/view/PictureRect.h"
#include "tests/shell/DeviceSaver.h"
#include "tests/shell/SaverProcess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// A saver whose frames throw, as one whose document runs out of memory while it loads.
class ThrowingSaver : public DeviceSaver
{
public:
    using DeviceSaver::DeviceSaver;
    HRESULT Render() override { throw std::runtime_error("the frame could not be drawn"); }
    void LoopPass() { RunFrameStep(); }
};

bool QuitPosted()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}
} // namespace

// This test program carries no scene document, so the load of the second frame fails.
TEST(FrameErrors, AFailedLoadLeavesTheUnitUnloaded)
{
    TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 320, 240});
    DeviceSaver saver(SaverMode::Test, window.Get());
    ASSERT_TRUE(saver.Listed()) << "no usable adapter on this machine";
    saver.Create();
    ASSERT_EQ(saver.Units(), 1);
    MonitorScene scene;
    scene.MakeCurrent(saver.Unit(0).device.Get());
    ASSERT_EQ(scene.Render(0.0f, kPictureFit), S_OK);
    ASSERT_TRUE(scene.SplashShown());
    EXPECT_EQ(scene.Render(0.1f, kPictureFit), kErrMediaNotFound);
    ASSERT_FALSE(scene.Loaded()) << "a unit without a show counts as loaded";
    EXPECT_EQ(scene.Show(), nullptr);
    EXPECT_EQ(scene.Render(0.2f, kPictureFit), kErrMediaNotFound)
        << "a later frame did not try the load again and fail the same way";
    SetCurrentDevice(nullptr);
}

TEST(FrameErrors, AnExceptionInAFrameEntersTheErrorStateInsteadOfQuitting)
{
    TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 320, 240});
    ThrowingSaver saver(SaverMode::Test, window.Get());
    ASSERT_TRUE(saver.Listed()) << "no usable adapter on this machine";
    saver.Create();
    ASSERT_EQ(saver.Units(), 1) << "no unit whose frame could throw";
    ASSERT_FALSE(saver.InErrorState());
    saver.LoopPass();
    EXPECT_TRUE(saver.InErrorState()) << "the frame's exception was swallowed";
    EXPECT_EQ(saver.ErrorCode(), static_cast<HRESULT>(0x8200000Bu))
        << "not \"Could not load required media.\"";
    EXPECT_FALSE(QuitPosted()) << "the saver ended silently (exit code 0)";
}

TEST(FrameErrors, ReleasedUnitsLeaveNoCurrentDevice)
{
    TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 320, 240});
    DeviceSaver saver(SaverMode::Test, window.Get());
    ASSERT_TRUE(saver.Listed()) << "no usable adapter on this machine";
    saver.Create();
    ASSERT_EQ(saver.Units(), 1);
    saver.SelectUnit(0);
    ASSERT_EQ(GetCurrentDevice(), saver.Unit(0).device.Get()) << "the unit was not made current";
    saver.ReleaseUnits();
    EXPECT_EQ(GetCurrentDevice(), nullptr) << "a released device is still published";
}
