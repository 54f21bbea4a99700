#include "tests/shell/SaverProcess.h"

namespace
{
constexpr wchar_t kSaverClass[] = L"D3DSaverWndClass";

// Quorrix.scr sits in the build tree at a fixed place relative to this test program.
std::wstring SaverPath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"..\\shell\\Quorrix.scr";
}

struct WindowSearch
{
    DWORD processId;
    std::vector<HWND>* found;
};

BOOL CALLBACK CollectSaverWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && WindowClassName(window) == kSaverClass)
        search->found->push_back(window);
    return TRUE;
}
} // namespace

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

void PumpMessagesFor(DWORD milliseconds)
{
    WaitUntil([] { return false; }, milliseconds);
}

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
        if (GetTickCount() - start >= milliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

SaverProcess::SaverProcess(const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + SaverPath() + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return;
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
}

SaverProcess::~SaverProcess()
{
    if (!m_process)
        return;
    if (WaitForExit(0) == STILL_ACTIVE)
    {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

DWORD SaverProcess::WaitForExit(DWORD milliseconds)
{
    DWORD code = STILL_ACTIVE;
    WaitUntil([&] { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }, milliseconds);
    GetExitCodeProcess(m_process, &code);
    return code;
}

std::vector<HWND> SaverProcess::SaverWindows() const
{
    std::vector<HWND> found;
    WindowSearch search = {m_processId, &found};
    EnumWindows(CollectSaverWindow, reinterpret_cast<LPARAM>(&search));
    return found;
}

HWND SaverProcess::WaitForSaverWindow(DWORD milliseconds)
{
    HWND window = nullptr;
    WaitUntil(
        [&] {
            const auto windows = SaverWindows();
            window = windows.empty() ? nullptr : windows.front();
            return window != nullptr;
        },
        milliseconds);
    return window;
}
