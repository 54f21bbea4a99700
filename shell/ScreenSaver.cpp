/*
 * Takes the saver from the command line to its windows and out again. Create settles the mode and
 * the monitor list, opens the windows the mode needs, then sets up Direct3D and reads the
 * settings; Run acts on the mode and releases the adapters and Direct3D at the end. Failures in
 * Create are kept in the error state rather than returned, so Run, which must come second, can
 * still show them.
 */
#include "shell/ScreenSaver.h"

#include "resources/resource.h"

CD3DScreensaver* CD3DScreensaver::s_instance = nullptr;

namespace
{
constexpr wchar_t kWindowClass[] = L"D3DSaverWndClass";
constexpr UINT kD3DSdkVersion = 32;
// The top bit is set in this code and the next, which makes FAILED true for them.
constexpr HRESULT kErrNoDirect3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT kErrNoCompatibleDevices = static_cast<HRESULT>(0x82000003u);

RECT AdjustedRect(RECT rect, DWORD style)
{
    AdjustWindowRect(&rect, style, FALSE);
    return rect;
}
} // namespace

HMODULE LoadSystemModule(const wchar_t* fileName)
{
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // Room is needed for the backslash, the name and the terminator: 19 characters of directory
    // plus 1 plus 7 for MPR.DLL make 27, and index 27 takes the terminator. For a directory too
    // long for the buffer the call returns a larger length, which is refused here as well.
    if (length == 0 || length + 1 + wcslen(fileName) >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    wcscpy(path + length + 1, fileName);
    // The full path keeps the loader from taking a file of the same name from elsewhere on the
    // search path.
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

CD3DScreensaver::CD3DScreensaver()
{
    // SaverWindowProc finds the object through this pointer, so it must be set before a window is
    // created.
    s_instance = this;
}

SaverMode CD3DScreensaver::ParseCommandLine(const wchar_t* commandLine)
{
    const SaverCommand command = ParseSaverCommandLine(commandLine);
    m_parentWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(command.parentWindow));
    return command.mode;
}

HRESULT CD3DScreensaver::Create(HINSTANCE instance)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    m_instance = instance;
    m_mode = ParseCommandLine(GetCommandLineW());
    m_monitorCount = ListMonitors(m_monitors);

    const bool showsSaver = m_mode == SaverMode::Preview || m_mode == SaverMode::FullScreen ||
                            m_mode == SaverMode::Test;
    if (showsSaver)
    {
        // A failure here does not stop Create, and a later failure replaces the code.
        const HRESULT hr = CreateSaverWindows();
        if (FAILED(hr))
            EnterErrorState(hr);
    }
    if (m_mode == SaverMode::Preview)
        WaitForPreviewPause();

    m_d3d = DX_ComPtr<IDirect3D9>(Direct3DCreate9(kD3DSdkVersion));
    if (!m_d3d)
    {
        EnterErrorState(kErrNoDirect3D);
        return S_OK;
    }
    const HRESULT prepared = OnBeforeEnumeration();
    if (FAILED(prepared))
    {
        EnterErrorState(prepared);
        return S_OK;
    }
    const HRESULT listed = EnumerateAdapters();
    if (FAILED(listed))
    {
        EnterErrorState(listed);
        return S_OK;
    }
    if (!HasUsableAdapter())
    {
        EnterErrorState(kErrNoCompatibleDevices);
        return S_OK;
    }
    ReadSettings();
    return S_OK;
}

// The host shows the preview only after a short pause, so the desktop settles first.
void CD3DScreensaver::WaitForPreviewPause()
{
    // Without a window the posted message would reach no window procedure, no timer would start
    // and the wait would never end.
    if (!m_mainWindow)
        return;
    m_previewPause = true;
    // WM_USER makes HandleMessage start a 500 ms timer, whose WM_TIMER clears m_previewPause and
    // so ends the loop.
    PostMessageW(m_mainWindow, WM_USER, 0, 0);
    MSG message;
    while (m_previewPause)
    {
        const BOOL got = GetMessageW(&message, m_mainWindow, 0, 0);
        // Zero means that WM_QUIT has been taken from the queue, and -1 an error such as a
        // destroyed window. A quit message is posted again so that RunSaverLoop finds it and ends
        // too.
        if (got == 0 || got == -1)
        {
            PostQuitMessage(0);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HRESULT CD3DScreensaver::CreateSaverWindows()
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(IDI_SAVER));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);

    switch (m_mode)
    {
    case SaverMode::Preview:
    {
        // A preview needs a real host window: a number that names none gives no preview.
        if (!m_parentWindow || !IsWindow(m_parentWindow))
            return E_FAIL;
        RECT client;
        GetClientRect(m_parentWindow, &client);
        const DWORD style = WS_CHILD | WS_VISIBLE;
        const RECT rect = AdjustedRect(client, style);
        m_mainWindow = CreateWindowW(kWindowClass, m_title, style, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top,
                                     m_parentWindow, nullptr, m_instance, this);
        break;
    }
    case SaverMode::FullScreen:
        for (int i = 0; i < m_monitorCount; ++i)
        {
            MonitorRecord& monitor = m_monitors[i];
            if (!monitor.monitor)
                continue;
            const RECT& r = monitor.screenRect;
            // m_mainWindow is still null for the first window made; later ones are owned by that
            // first window and are destroyed along with it.
            monitor.window = CreateWindowExW(WS_EX_TOPMOST, kWindowClass, m_title,
                                             WS_POPUP | WS_VISIBLE, r.left, r.top,
                                             r.right - r.left, r.bottom - r.top, m_mainWindow,
                                             nullptr, m_instance, this);
            if (!monitor.window)
                return E_FAIL;
            if (!m_mainWindow)
                m_mainWindow = monitor.window;
        }
        break;
    case SaverMode::Test:
    {
        const DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        // The rectangle is the client area wanted, 600 by 400 pixels; AdjustWindowRect adds the
        // caption and borders around it.
        const RECT rect = AdjustedRect({50, 50, 650, 450}, style);
        m_mainWindow = CreateWindowW(kWindowClass, m_title, style, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                     nullptr, m_instance, this);
        break;
    }
    default:
        break;
    }

    if (!m_mainWindow)
        return E_FAIL;
    if (m_mode != SaverMode::FullScreen)
    {
        // The single window goes into record 0, because MoveErrorBox finds its windows through the
        // monitor records.
        m_monitors[0].window = m_mainWindow;
        GetClientRect(m_mainWindow, &m_saverRect);
        m_renderRect = m_saverRect;
    }
    return S_OK;
}

int CD3DScreensaver::Run()
{
    switch (m_mode)
    {
    case SaverMode::Configure:
        if (m_errorFlag)
            ShowErrorMessage(m_errorCode);
        else
            ShowSettingsDialog();
        break;
    case SaverMode::Preview:
    case SaverMode::FullScreen:
    case SaverMode::Test:
    {
        // Without a window there is nothing to show and nothing that could end the loop.
        if (!m_mainWindow)
            break;
        const HRESULT hr = RunSaverLoop();
        if (FAILED(hr))
            ShowErrorMessage(hr);
        break;
    }
    case SaverMode::ChangePassword:
        ChangePassword();
        break;
    case SaverMode::NoAction:
        break;
    }
    // The adapters go before the Direct3D object, and the count is zeroed so that no loop visits
    // the emptied slots.
    for (auto& adapter : m_adapters)
        adapter.reset();
    m_adapterCount = 0;
    m_d3d.Reset();
    return 0;
}

void CD3DScreensaver::ChangePassword()
{
    const HMODULE module = LoadSystemModule(L"MPR.DLL");
    if (!module)
        return;
    using ChangePasswordFunction = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    // GetProcAddress returns a generic pointer, so nothing checks the signature: it must match the
    // exported function, including the ANSI string.
    const auto change = reinterpret_cast<ChangePasswordFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "PwdChangePasswordA")));
    if (change)
        change("SCRSAVE", m_parentWindow, 0, nullptr);
    FreeLibrary(module);
}
