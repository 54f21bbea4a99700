/*
 * Launches the saver as a separate process and observes it only through its process handle, its
 * top-level windows and the screen's pixels. Waiting rests on WaitUntil, which keeps dispatching
 * the test thread's messages while it polls, so windows owned by the test keep responding to the
 * saver. Window searches go through EnumWindows, filtered by process id, class and optional title.
 * The picture functions copy a client area from the screen and look for light pixels, which is how
 * a test recognises the error box or a black screen.
 */
#include "tests/shell/SaverProcess.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

namespace
{
constexpr wchar_t kSaverClass[] = L"D3DSaverWndClass";

struct WindowSearch
{
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    std::vector<HWND>* found;
};

// EnumWindows callback. A null title matches every title; class and title are otherwise compared
// exactly. EnumWindows visits top-level windows only, so a preview child inside a host is not
// found this way.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && WindowClassName(window) == search->className &&
        (!search->title || WindowTitle(window) == search->title))
        search->found->push_back(window);
    // Returning FALSE would stop the enumeration at this window.
    return TRUE;
}
} // namespace

std::wstring SaverPath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    // Keeps the trailing separator: C:\\build\\tests\\a.exe becomes C:\\build\\tests\\, and the
    // result climbs one level into the sibling directory shell.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"..\\shell\\Quorrix.scr";
}

std::wstring WindowClassName(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring WindowTitle(HWND window)
{
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    return title;
}

TestWindow::TestWindow(DWORD style, const RECT& rect)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorrixTestWindow";
    // A second TestWindow registers the same class again. That call fails harmlessly, because the
    // class from the first call remains usable.
    RegisterClassW(&windowClass);
    m_window = CreateWindowW(L"QuorrixTestWindow", L"test", style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
}

// May be called repeatedly: clearing the handle keeps the destructor from destroying the window
// again after a test has ended its host early.
void TestWindow::Destroy()
{
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

void PumpMessagesFor(DWORD milliseconds)
{
    WaitUntil([] { return false; }, milliseconds);
}

// The condition is tested before the clock, so a timeout of 0 still evaluates it once.
// WaitForExit(0) relies on this to query the state without waiting.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition())
            return true;
        // The unsigned difference stays right when the tick counter wraps around to 0.
        if (GetTickCount() - start >= milliseconds)
            return false;
        // Wakes for a new message or after 20 ms. The timeout is needed because a change in
        // another process need not send this thread a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

SaverProcess::SaverProcess(const std::wstring& arguments)
{
    // The quotes keep a path with spaces together as the program name. The string is a local copy
    // because CreateProcessW may write into its command line buffer.
    std::wstring commandLine = L"\"" + SaverPath() + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return;
    // Only the process handle is kept. While it is open, the process id cannot be reused, so
    // window searches cannot match a later process.
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
}

SaverProcess::~SaverProcess()
{
    if (!m_process)
        return;
    // Reached with a running saver when a test leaves early, for example through a failed ASSERT.
    // The wait lets the process go before the next test starts.
    if (WaitForExit(0) == STILL_ACTIVE)
    {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

DWORD SaverProcess::WaitForExit(DWORD milliseconds)
{
    // Remains STILL_ACTIVE if the exit code cannot be read, as when the process never started.
    DWORD code = STILL_ACTIVE;
    WaitUntil([&] { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }, milliseconds);
    GetExitCodeProcess(m_process, &code);
    return code;
}

std::vector<HWND> SaverProcess::SaverWindows() const
{
    return WindowsOf(kSaverClass);
}

std::vector<HWND> SaverProcess::WindowsOf(const wchar_t* className, const wchar_t* title) const
{
    std::vector<HWND> found;
    WindowSearch search = {m_processId, className, title, &found};
    // EnumWindows returns only after the last callback, so the pointers to these locals stay valid
    // throughout.
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return found;
}

HWND SaverProcess::WaitForWindow(const wchar_t* className, const wchar_t* title,
                                 DWORD milliseconds)
{
    HWND window = nullptr;
    WaitUntil(
        [&] {
            // A dialog is shown only once its initialisation is done.
            for (const HWND candidate : WindowsOf(className, title))
                if (IsWindowVisible(candidate))
                    window = candidate;
            return window != nullptr;
        },
        milliseconds);
    return window;
}

HWND SaverProcess::WaitForSaverWindow(DWORD milliseconds)
{
    return WaitForWindow(kSaverClass, nullptr, milliseconds);
}

ClientPicture CaptureClient(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    ClientPicture picture;
    picture.width = client.right;
    picture.height = client.bottom;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the rows run from top to bottom, as ClientPicture::At expects. At 32
    // bits per pixel the rows have no padding.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, origin.x, origin.y, SRCCOPY);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    if (pixels)
        picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    // The bitmap must leave the device context before it is deleted. Its pixels have been copied
    // by now, since deletion frees them.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

namespace
{
RECT LightRegionIn(const ClientPicture& picture)
{
    // Starts inverted so that the first light pixel sets all four edges. Without one, right stays
    // at 0 and HasLightPixels sees no width. Right and bottom are exclusive: a single pixel at x =
    // 5 gives 5 and 6.
    RECT found = {picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.At(x, y) & 0xFF) > 0xC0)
            {
                found.left = std::min<LONG>(found.left, x);
                found.top = std::min<LONG>(found.top, y);
                found.right = std::max<LONG>(found.right, x + 1);
                found.bottom = std::max<LONG>(found.bottom, y + 1);
            }
    return found;
}
} // namespace

RECT LightRegionOf(HWND window)
{
    return LightRegionIn(CaptureClient(window));
}

// A 300 x 150 light region, filled mostly with the window colour: a drawn scene may be light,
// but it does not stop at the box's edges in that colour.
bool ShowsErrorBox(HWND window)
{
    // Box and colours are judged from one capture, so a moving box cannot shift between the two
    // checks.
    const ClientPicture picture = CaptureClient(window);
    const RECT box = LightRegionIn(picture);
    if (std::abs(box.right - box.left - 300) > 3 || std::abs(box.bottom - box.top - 150) > 3)
        return false;
    const COLORREF colour = GetSysColor(COLOR_WINDOW);
    // COLORREF holds red in its lowest byte, the captured pixels hold blue there. RGB(255, 128, 0)
    // therefore has to become 0xFF8000.
    const uint32_t windowPixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) |
                                 GetBValue(colour);
    int matching = 0;
    for (LONG y = box.top; y < box.bottom; ++y)
        for (LONG x = box.left; x < box.right; ++x)
            matching += (picture.At(x, y) & 0xFFFFFF) == windowPixel;
    // More than half must match, which leaves room for text: a 300 x 150 box has 45000 pixels and
    // needs at least 22501.
    return matching * 2 > (box.right - box.left) * (box.bottom - box.top);
}

bool HasLightPixels(HWND window)
{
    const RECT light = LightRegionOf(window);
    return light.right > light.left;
}
