// Starts Quorrix.scr as its own process and watches its windows, for tests run under Wine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Quorrix.scr sits in the build tree at a fixed place relative to the test program.
std::wstring SaverPath();

class SaverProcess
{
public:
    explicit SaverProcess(const std::wstring& arguments);
    ~SaverProcess();
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool Started() const { return m_process != nullptr; }
    // Waits up to the given time, dispatching this thread's messages meanwhile (windows the
    // test owns may be parents of the saver's). Returns the exit code, or STILL_ACTIVE.
    DWORD WaitForExit(DWORD milliseconds);
    // The process's top-level windows of the saver's class.
    std::vector<HWND> SaverWindows() const;
    // The process's top-level windows of a class (dialogs: "#32770"), with the given title when
    // one is given.
    std::vector<HWND> WindowsOf(const wchar_t* className, const wchar_t* title = nullptr) const;
    // Polls until the process shows such a window, or the time runs out.
    HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD milliseconds);
    // Polls until the saver has a top-level window, or the time runs out.
    HWND WaitForSaverWindow(DWORD milliseconds);

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};

// A plain window of the test's own (a preview host, a device window), destroyed with it.
class TestWindow
{
public:
    TestWindow(DWORD style, const RECT& rect);
    ~TestWindow() { Destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Get() const { return m_window; }
    void Destroy();

private:
    HWND m_window = nullptr;
};

// Dispatches this thread's messages for the given time.
void PumpMessagesFor(DWORD milliseconds);

// Polls a condition while dispatching messages; true once it holds.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);

std::wstring WindowClassName(HWND window);
std::wstring WindowTitle(HWND window);

// What the screen shows inside a window's client area, as 32-bit 0x00RRGGBB pixels.
struct ClientPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
ClientPicture CaptureClient(HWND window);

// The bounding box of the light pixels on the screen inside a window's client area (empty when
// there are none): the error box is painted in the window colour on black.
RECT LightRegionOf(HWND window);
bool HasLightPixels(HWND window);
// Whether the window shows the bouncing error box.
bool ShowsErrorBox(HWND window);
