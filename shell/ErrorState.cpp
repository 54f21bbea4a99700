// The saver's error state: the code kept for later, its message text from the string table, the
// message box of the settings mode and the moving box drawn on the saver's windows.
#include "shell/ScreenSaver.h"

#include "resources/resource.h"

namespace
{
RECT ToClient(HWND window, RECT rect)
{
    // A null source window means screen coordinates, and the count of 2 takes the RECT as its two
    // corner points. For a window at 1920,0 the rectangle {1920, 0, 3840, 1080} becomes {0, 0,
    // 1920, 1080}.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top;
}
} // namespace

void CD3DScreensaver::EnterErrorState(HRESULT code)
{
    m_errorFlag = true;
    m_errorCode = code;
}

bool CD3DScreensaver::GetErrorText(HRESULT code, wchar_t* buffer, UINT bufferSize)
{
    const UINT stringId = ErrorStringId(code);
    if (bufferSize == 0)
        return false;
    buffer[0] = L'\0';
    LoadStringW(nullptr, stringId, buffer, static_cast<int>(bufferSize));
    // False means that the code has no text of its own; the generic message is loaded all the
    // same, so callers may ignore the result.
    return stringId != IDS_ERR_GENERIC;
}

HRESULT CD3DScreensaver::ShowErrorMessage(HRESULT code)
{
    wchar_t text[512];
    GetErrorText(code, text, 512);
    const HWND owner = m_mode == SaverMode::Configure ? nullptr : m_mainWindow;
    MessageBoxW(owner, text, m_title, MB_OK | MB_ICONERROR);
    return code;
}

void CD3DScreensaver::MoveErrorBox()
{
    if (m_errorFlag && m_unitCount > 0)
        ReleaseUnits();

    const DWORD now = timeGetTime();
    if (m_lastErrorBoxMove == 0)
        m_lastErrorBoxMove = now;
    // Unsigned subtraction stays right when timeGetTime wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms, or 0.032 s. On the first call both times are equal, so nothing has elapsed.
    const float elapsed = (now - m_lastErrorBoxMove) * 0.001f;
    m_lastErrorBoxMove = now;

    if (m_errorText[0] == L'\0')
        GetErrorText(m_errorCode, m_errorText, 400);

    const bool preview = m_mode == SaverMode::Preview;
    for (int i = 0; i < m_monitorCount; ++i)
    {
        MonitorRecord& monitor = m_monitors[i];
        if (!monitor.window)
            continue;
        const RECT area = m_mode == SaverMode::FullScreen
                              ? ToClient(monitor.window, monitor.screenRect)
                              : m_saverRect;
        ErrorBox& box = monitor.errorBox;
        // The first pass places the box and moves nothing. In preview it is painted once here and
        // then stands still, as later passes skip it.
        if (!box.IsPlaced())
        {
            PlaceErrorBox(box, area, preview);
            if (preview)
            {
                InvalidateRect(monitor.window, nullptr, FALSE);
                UpdateWindow(monitor.window);
            }
            continue;
        }
        if (preview)
            continue;
        const RECT before = box.Bounds();
        MoveErrorBoxWithin(box, area, elapsed);
        const RECT after = box.Bounds();
        if (!SameRect(before, after))
        {
            // The old place has to be painted over and the new one drawn, so both are invalidated
            // before one UpdateWindow brings them to PaintError.
            InvalidateRect(monitor.window, &before, FALSE);
            InvalidateRect(monitor.window, &after, FALSE);
            UpdateWindow(monitor.window);
        }
    }
}

void CD3DScreensaver::PaintError(HWND window, HDC dc)
{
    const HMONITOR windowMonitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    const MonitorRecord* record = nullptr;
    for (int i = 0; i < m_monitorCount && !record; ++i)
        if (m_monitors[i].monitor == windowMonitor)
            record = &m_monitors[i];
    if (!record)
        return;

    RECT box = record->errorBox.Bounds();
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    // DT_CALCRECT draws nothing and changes the rectangle to fit the text, so it works on a copy.
    // With a box from 100 to 300 and a text 40 high, the text starts at (100 + 300 - 40) / 2 =
    // 180.
    RECT measured = box;
    DrawTextW(dc, m_errorText, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const LONG textHeight = measured.bottom - measured.top;
    RECT text = box;
    text.top = (box.top + box.bottom - textHeight) / 2;
    DrawTextW(dc, m_errorText, -1, &text, DT_WORDBREAK | DT_CENTER);

    // With the box clipped out, the black fill leaves it intact; filling the whole screen first
    // would make the box flicker.
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    const RECT screen = ToClient(window, record->screenRect);
    FillRect(dc, &screen, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
