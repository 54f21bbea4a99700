// The saver loop and the window procedure: messages dispatched, a frame rendered whenever the
// queue is empty, the input that ends the saver, the password check and the stopping.
#include "shell/ScreenSaver.h"

#include "show/slides/DocumentLoader.h"

namespace
{
constexpr UINT kPreviewTimer = 1;
constexpr UINT kPreviewPauseMs = 500;
constexpr UINT kMusicEventMessage = WM_APP;
constexpr int kMouseMovesBeforeStop = 5;
constexpr WPARAM kSuspendRequest = 4; // PBT_APMSUSPEND

// The last mouse position seen; the first message always differs from it.
POINT g_lastMouse = {-1, -1};

bool IsOlderWindowsFamily()
{
    OSVERSIONINFOW version = {};
    // GetVersionExW fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExW(&version);
#pragma GCC diagnostic pop
    return known && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool PasswordRequired()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD value = 0, type = 0, size = sizeof(value);
    const LONG status = RegQueryValueExW(key, L"ScreenSaveUsePassword", nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value, one of another size and a zero all mean no password. The size test also
    // rules out a shorter value, which would fill just part of the variable.
    return status == ERROR_SUCCESS && size == sizeof(value) && value != 0;
}
} // namespace

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may unwind through user32's frames: answer the message instead.
    try
    {
        if (CD3DScreensaver* saver = CD3DScreensaver::Instance())
            return saver->HandleMessage(window, message, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    catch (...)
    {
        return 1;
    }
}

// Leaves m_verifyPassword null when no password is set or the module or its function cannot be
// found; StopSaver then ends the saver without a dialog. The module stays loaded until
// ShutdownSaver, since the pointer leads into its code.
void CD3DScreensaver::LoadPasswordCheck()
{
    if (!PasswordRequired())
        return;
    m_passwordModule = LoadSystemModule(L"PASSWORD.CPL");
    if (!m_passwordModule)
        return;
    m_verifyPassword = reinterpret_cast<BOOL(WINAPI*)(HWND)>(
        reinterpret_cast<void*>(GetProcAddress(m_passwordModule, "VerifyScreenSavePwd")));
}

void CD3DScreensaver::StartClock()
{
    m_usePerformanceCounter = QueryPerformanceFrequency(&m_counterFrequency) != 0 &&
                              m_counterFrequency.QuadPart > 0;
    // Without a performance counter the ticks are the milliseconds of timeGetTime, so a frequency
    // of 1000 keeps ticks divided by frequency in seconds: 250 ticks give 0.25 s.
    if (!m_usePerformanceCounter)
        m_counterFrequency.QuadPart = 1000;
    // Read after the counter has been chosen, because ReadClockTicks depends on that choice.
    m_clockBase = ReadClockTicks();
    m_lastFrame = m_clockBase;
}

LONGLONG CD3DScreensaver::ReadClockTicks() const
{
    LARGE_INTEGER now;
    if (!m_usePerformanceCounter)
        return timeGetTime();
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

HRESULT CD3DScreensaver::RunSaverLoop()
{
    m_olderWindows = IsOlderWindowsFamily();
    if (m_mode == SaverMode::FullScreen && m_olderWindows)
        LoadPasswordCheck();
    StartClock();

    // After a failed Create no device is made, but the loop still runs so that the error box can
    // be shown.
    if (!m_errorFlag)
    {
        const HRESULT hr = OnStart();
        if (FAILED(hr))
        {
            wchar_t text[512];
            GetErrorText(hr, text, 512);
            MessageBoxW(m_mainWindow, text, m_title, MB_OK | MB_ICONERROR);
            return hr;
        }
        CreateDevices();
    }
    if (m_mode == SaverMode::FullScreen)
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);

    MSG message = {};
    while (message.message != WM_QUIT)
    {
        // One message is taken per pass, and drawing waits until the queue is empty, so waiting
        // input goes before the next frame. The loop ends when PeekMessageW hands over the WM_QUIT
        // that ShutdownSaver posts.
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        else if (m_errorFlag)
            RunErrorBoxStep();
        else
            RunFrameStep();
    }
    return S_OK;
}

// A frame that throws while it loads or draws puts the saver into its error state, as a
// document that cannot be played does ("Could not load required media."), instead of ending
// it without a word; the error box then takes over from the next pass on.
void CD3DScreensaver::RunFrameStep()
{
    try
    {
        RenderFrame();
    }
    catch (...)
    {
        EnterErrorState(kErrMediaNotFound);
    }
}

// When the error box itself fails there is nothing left to show: the saver ends the orderly
// way, releasing the devices and telling the system it stopped.
void CD3DScreensaver::RunErrorBoxStep()
{
    try
    {
        MoveErrorBox();
    }
    catch (...)
    {
        ShutdownSaver();
    }
}

bool CD3DScreensaver::IsInputEndingTheSaver(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ACTIVATEAPP:
        // A zero wParam means that the application is losing activation to another.
        return wParam == 0 && m_mode != SaverMode::Test;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return m_mode != SaverMode::Test;
    case WM_MOUSEMOVE:
    {
        if (m_mode == SaverMode::Test)
            return false;
        // The cast to short keeps the sign: 0xFFFF is -1, not 65535.
        const POINT position = {static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam))};
        // Windows also sends this message when the pointer has not moved; such repeats are not
        // counted.
        if (position.x == g_lastMouse.x && position.y == g_lastMouse.y)
            return false;
        g_lastMouse = position;
        // Changed positions 1 to 5 are counted and ignored; the sixth ends the saver. A refused
        // password sets the count back to zero.
        return ++m_mouseMoveCount > kMouseMovesBeforeStop;
    }
    case WM_POWERBROADCAST:
        return wParam == kSuspendRequest && !m_verifyPassword;
    default:
        return false;
    }
}

LRESULT CD3DScreensaver::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        // These windows can be closed from outside, by the host or the user, so their destruction
        // has to end the loop; the full-screen saver ends through StopSaver.
        if (m_mode == SaverMode::Preview || m_mode == SaverMode::Test)
            ShutdownSaver();
        break;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        if (m_mode == SaverMode::Preview && !m_errorFlag)
        {
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        else
            PaintError(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero claims that the background is erased, which leaves the drawing to WM_PAINT and
        // the frames and avoids flicker.
        return 1;
    case WM_SETCURSOR:
        if (m_mode == SaverMode::FullScreen && !m_passwordDialogOpen)
        {
            SetCursor(nullptr);
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        if (m_mode == SaverMode::FullScreen)
        {
            // Windows uses the low four bits itself, so they are masked off: 0xF061 counts as
            // 0xF060, SC_CLOSE.
            switch (wParam & 0xFFF0)
            {
            case SC_NEXTWINDOW:
            case SC_PREVWINDOW:
            case SC_CLOSE:
            case SC_SCREENSAVE:
                return 0;
            }
        }
        break;
    case WM_TIMER:
        m_previewPause = false;
        // The timer would otherwise fire again every 500 ms.
        KillTimer(window, kPreviewTimer);
        break;
    case WM_USER:
        SetTimer(window, kPreviewTimer, kPreviewPauseMs, nullptr);
        break;
    case kMusicEventMessage:
        OnMusicEvent(0);
        break;
    default:
        if (IsInputEndingTheSaver(message, wParam, lParam))
            StopSaver();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CD3DScreensaver::StopSaver()
{
    // A preview ignores input, as its host decides when it ends. In full screen an open password
    // dialog blocks a second stop.
    const bool acts = m_mode == SaverMode::Test ||
                      (m_mode == SaverMode::FullScreen && !m_passwordDialogOpen);
    if (!acts)
        return;
    if (m_olderWindows && m_mode == SaverMode::FullScreen && m_verifyPassword)
    {
        ReleaseUnitDevices();
        for (int i = 0; i < m_adapterCount; ++i)
            if (m_adapters[i] && m_adapters[i]->window)
            {
                ShowWindow(m_adapters[i]->window, SW_RESTORE);
                ShowWindow(m_adapters[i]->window, SW_SHOWMAXIMIZED);
            }
        // Set around the call because the dialog handles messages while it is open: WM_SETCURSOR
        // then leaves the pointer visible, and StopSaver returns at once if it is called again.
        m_passwordDialogOpen = true;
        const BOOL accepted = m_verifyPassword(m_mainWindow);
        m_passwordDialogOpen = false;
        if (!accepted)
        {
            // After a refusal the saver carries on, with the pointer hidden, the moves counted
            // from zero and the devices made again.
            SetCursor(nullptr);
            m_mouseMoveCount = 0;
            RecreateUnitDevices();
            return;
        }
        m_unitCount = 0;
    }
    ShutdownSaver();
}

void CD3DScreensaver::ShutdownSaver()
{
    if (m_mode == SaverMode::FullScreen)
        SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
    ReleaseUnits();
    OnShutdown();
    if (m_passwordModule)
    {
        // Both pointers are cleared with the module: the function's address is no longer valid,
        // and a second call must not free the module twice.
        FreeLibrary(m_passwordModule);
        m_passwordModule = nullptr;
        m_verifyPassword = nullptr;
    }
    PostQuitMessage(0);
}
