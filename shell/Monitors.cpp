/*
 * Fills the saver's monitor records from the display devices Windows enumerates. Each kept device
 * is described first, and one that is part of the desktop then gets its rectangle and monitor
 * handle. A detached device still takes a record, with a null handle that callers must check.
 */
#include "shell/Monitors.h"

#include <cwchar>

namespace
{
void CopyText(wchar_t (&target)[128], const wchar_t* source)
{
    // wcsncpy writes no terminator when the source fills all 127 characters, so the last element
    // is set by hand.
    wcsncpy(target, source, 127);
    target[127] = L'\0';
}

void DescribeDevice(MonitorRecord& record, const DISPLAY_DEVICEW& device)
{
    CopyText(record.adapterDescription, device.DeviceString);
    DISPLAY_DEVICEW monitor = {};
    monitor.cb = sizeof(monitor);
    if (EnumDisplayDevicesW(device.DeviceName, 0, &monitor, 0))
        CopyText(record.monitorDescription, monitor.DeviceString);
}

void PlaceOnDesktop(MonitorRecord& record, const DISPLAY_DEVICEW& device)
{
    DEVMODEW settings = {};
    settings.dmSize = sizeof(settings);
    if (!EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &settings))
        return;
    const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
    const LONG left = primary ? 0 : settings.dmPosition.x;
    const LONG top = primary ? 0 : settings.dmPosition.y;
    // A 1920 by 1080 display placed at 1920,0 gives {1920, 0, 3840, 1080}.
    record.screenRect = {left, top, left + static_cast<LONG>(settings.dmPelsWidth),
                         top + static_cast<LONG>(settings.dmPelsHeight)};
    record.monitor = MonitorFromRect(&record.screenRect, MONITOR_DEFAULTTONULL);
}
} // namespace

int ListMonitors(MonitorRecord (&records)[kMaxMonitors])
{
    int count = 0;
    DISPLAY_DEVICEW device = {};
    device.cb = sizeof(device);
    for (DWORD index = 0; count < kMaxMonitors && EnumDisplayDevicesW(nullptr, index, &device, 0);
         ++index, device.cb = sizeof(device))
    {
        if (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER)
            continue;
        // The slot follows count, not index, so skipped drivers leave no gap in the records.
        MonitorRecord& record = records[count];
        record = MonitorRecord();
        DescribeDevice(record, device);
        if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)
            PlaceOnDesktop(record, device);
        ++count;
    }
    return count;
}
