// The monitors attached to the desktop, as the saver lists them once at start.
#pragma once

#include <windows.h>

#include "shell/ErrorBox.h"

constexpr int kMaxMonitors = 9;

struct MonitorRecord
{
    wchar_t adapterDescription[128] = {};
    wchar_t monitorDescription[128] = {};
    HMONITOR monitor = nullptr; // none for a display device not attached to the desktop
    RECT screenRect = {};
    int adapterIndex = -1; // -1 when no Direct3D adapter drives it
    HWND window = nullptr;
    ErrorBox errorBox;
};

// Lists up to kMaxMonitors display devices (mirroring drivers skipped) into records; returns
// how many it filled.
int ListMonitors(MonitorRecord (&records)[kMaxMonitors]);
