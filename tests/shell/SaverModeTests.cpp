// The saver run as the host runs it: its own process, its windows watched from outside.
#include "tests/shell/SaverProcess.h"
#include "tests/shell/TestSettingsKey.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr DWORD kStartTimeout = 10000;
constexpr DWORD kExitTimeout = 10000;

RECT ClientRectOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}
} // namespace

TEST(SaverModes, NoActionEndsAtOnceWithoutAWindow)
{
    for (const wchar_t* switchText : {L"/r", L"/n"})
    {
        SaverProcess saver(switchText);
        ASSERT_TRUE(saver.Started());
        bool sawWindow = false;
        const bool ended = WaitUntil(
            [&] {
                sawWindow = sawWindow || !saver.SaverWindows().empty();
                return saver.WaitForExit(0) != STILL_ACTIVE;
            },
            kExitTimeout);
        EXPECT_TRUE(ended) << "switch " << testing::PrintToString(std::wstring(switchText));
        EXPECT_EQ(saver.WaitForExit(0), 0u);
        EXPECT_FALSE(sawWindow);
    }
}

TEST(SaverModes, TestWindowDrawsWithADeviceAndIgnoresInput)
{
    TestSettingsKey settings;
    SaverProcess saver(L"/t");
    const HWND window = saver.WaitForSaverWindow(kStartTimeout);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowTitle(window), L"Quorrix");
    const RECT client = ClientRectOf(window);
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(client.bottom, 400);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);

    // With a device the window shows the saver's frames; without one the error box appears.
    EXPECT_FALSE(WaitUntil([&] { return ShowsErrorBox(window); }, 3000))
        << "the error box appeared: no device was created for the test window";

    PostMessageW(window, WM_KEYDOWN, 'A', 0);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    for (int i = 0; i < 10; ++i)
        PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(20 + i * 7, 30 + i * 5));
    PostMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(saver.WaitForExit(1500), STILL_ACTIVE) << "input must not end the test window";

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u);
}

TEST(SaverModes, TestWindowWithHardwareDisabledShowsTheMovingErrorBox)
{
    TestSettingsKey settings;
    // No "Adapter ID" stored: the choices apply to whatever adapter drives the first monitor.
    settings.PutDword(L"Screen 1", L"Disable Hardware", 1);
    SaverProcess saver(L"/t");
    const HWND window = saver.WaitForSaverWindow(kStartTimeout);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(WaitUntil([&] { return ShowsErrorBox(window); }, kStartTimeout))
        << "no error box appeared: the disabled hardware device was used";
    const RECT first = LightRegionOf(window);
    EXPECT_NEAR(first.right - first.left, 300, 2);
    EXPECT_NEAR(first.bottom - first.top, 150, 2);
    PumpMessagesFor(700);
    const RECT later = LightRegionOf(window);
    EXPECT_GT(later.left, first.left) << "the box moves right at first";
    EXPECT_GT(later.top, first.top) << "and down";

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u);
}

TEST(SaverModes, PreviewCoversTheHostAndEndsWithIt)
{
    // Stands in for the display control panel's little screen.
    TestWindow host(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {20, 20, 340, 280});
    ASSERT_NE(host.Get(), nullptr);
    SaverProcess saver(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(host.Get())));
    HWND child = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            child = FindWindowExW(host.Get(), nullptr, L"D3DSaverWndClass", nullptr);
            return child != nullptr;
        },
        kStartTimeout));
    const RECT hostClient = ClientRectOf(host.Get());
    RECT childRect;
    GetWindowRect(child, &childRect);
    MapWindowPoints(nullptr, host.Get(), reinterpret_cast<POINT*>(&childRect), 2);
    EXPECT_EQ(childRect.left, 0);
    EXPECT_EQ(childRect.top, 0);
    EXPECT_EQ(childRect.right, hostClient.right);
    EXPECT_EQ(childRect.bottom, hostClient.bottom);

    PostMessageW(child, WM_KEYDOWN, 'A', 0);
    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(saver.WaitForExit(1000), STILL_ACTIVE) << "input must not end the preview";

    host.Destroy();
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u);
}

TEST(SaverModes, PreviewWithoutAHostEnds)
{
    for (const wchar_t* arguments : {L"/p 0", L"/p", L"/p nonsense", L"/p 123456789"})
    {
        SaverProcess saver(arguments);
        ASSERT_TRUE(saver.Started());
        EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u)
            << testing::PrintToString(std::wstring(arguments));
    }
}

namespace
{
// Starts the full-screen saver and waits for its topmost popup.
HWND StartFullScreen(SaverProcess& saver)
{
    const HWND window = saver.WaitForSaverWindow(kStartTimeout);
    if (!window)
        return nullptr;
    // Let the saver settle into its loop before input arrives.
    PumpMessagesFor(500);
    return window;
}

// One mouse move to a new position. The cursor itself goes there too: windows of other programs
// appearing or closing make the system report the cursor's position to the saver, which must
// then be the position it saw last, not a further move.
void MoveMouseTo(HWND window, int x, int y)
{
    SetCursorPos(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); // a repeat does not count
}

// Mouse moves to new positions: the first at the cursor itself, since the system may already
// have reported that position when the window appeared.
void MoveMouse(HWND window, int moves)
{
    POINT cursor;
    GetCursorPos(&cursor);
    for (int i = 0; i < moves; ++i)
        MoveMouseTo(window, cursor.x + i * 13, cursor.y + i * 11);
}
} // namespace

TEST(SaverModes, FullScreenCoversTheScreenAndEndsOnAKey)
{
    SaverProcess saver(L"/s");
    const HWND window = StartFullScreen(saver);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));

    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(saver.WaitForExit(700), STILL_ACTIVE) << "Alt+F4 is swallowed";

    PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u);
}

TEST(SaverModes, FullScreenEndsOnTheSixthMouseMoveNotTheFifth)
{
    SaverProcess saver(L"/s");
    const HWND window = StartFullScreen(saver);
    ASSERT_NE(window, nullptr);
    MoveMouse(window, 5);
    EXPECT_EQ(saver.WaitForExit(1500), STILL_ACTIVE) << "five moves keep the saver running";

    POINT cursor;
    GetCursorPos(&cursor);
    MoveMouseTo(window, cursor.x - 200, cursor.y - 3);
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u) << "the sixth ends it";
}

TEST(SaverModes, FullScreenDrawsWithADeviceInTheChosenMode)
{
    const struct { const char* fault; DWORD width, height, format; } cases[] = {
        {"automatic mode failed", 0, 0, 0},
        {"the stored mode, which the device lists, failed or was written back", 1024, 768, 22},
        {"a stored mode the device does not list was not replaced by the automatic one", 800,
         600, 22},
    };
    for (const auto& c : cases)
    {
        TestSettingsKey settings;
        if (c.width)
        {
            settings.PutDword(L"Screen 1", L"Width", c.width);
            settings.PutDword(L"Screen 1", L"Height", c.height);
            settings.PutDword(L"Screen 1", L"Format", c.format);
        }
        SaverProcess saver(L"/s");
        const HWND window = StartFullScreen(saver);
        ASSERT_NE(window, nullptr) << c.fault;
        EXPECT_FALSE(WaitUntil([&] { return ShowsErrorBox(window); }, 3000))
            << c.fault << ": the error box appeared, no full-screen device was created";
        EXPECT_FALSE(settings.Raw(L"Screen 1", L"Adapter ID"))
            << c.fault << ": no fall-back happened, so nothing is written";
        if (c.width)
            EXPECT_EQ(settings.Dword(L"Screen 1", L"Width"), c.width) << c.fault;
        PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u) << c.fault;
    }
}

TEST(SaverModes, FullScreenWithHardwareDisabledAndNoSoftwareLeavesTheScreenBlack)
{
    // No unit at all: the monitor keeps its black window, and there is no error to show.
    TestSettingsKey settings;
    settings.PutDword(L"Screen 1", L"Disable Hardware", 1);
    SaverProcess saver(L"/s");
    const HWND window = StartFullScreen(saver);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(WaitUntil([&] { return HasLightPixels(window); }, 2000));
    EXPECT_EQ(settings.Dword(L"Screen 1", L"Disable Hardware"), 1u) << "the choice is kept";
    PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(saver.WaitForExit(kExitTimeout), 0u);
}
