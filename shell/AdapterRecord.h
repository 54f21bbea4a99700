// What the saver knows about each Direct3D adapter: its identity and desktop mode, the devices
// this screen saver can use on it with their full-screen modes, and the per-screen choices.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "shell/AdapterChoice.h"
#include "shell/DisplayModes.h"
#include "shell/SettingsStore.h"

#include <vector>

constexpr int kMaxAdapters = 9;
constexpr size_t kMaxAdapterDevices = 3;

struct DeviceRecord
{
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS9 caps = {};
    const char* name = ""; // "HAL", "SW" or "REF"
    bool windowedCapable = false;
    std::vector<ModeRecord> modes; // at most kMaxDeviceModes
    size_t chosenMode = 0;
    bool desktopCompatible = false;
};

struct AdapterRecord
{
    int monitorIndex = -1; // -1 when no monitor matches
    D3DADAPTER_IDENTIFIER9 identifier = {};
    D3DDISPLAYMODE desktopMode = {};
    std::vector<DeviceRecord> devices; // at most kMaxAdapterDevices
    AdapterFlags flags;
    ScreenChoice stored; // the per-screen choices of the settings key
    size_t chosenDevice = 0;
    HWND window = nullptr; // the window the adapter's unit draws into

    bool HasUsableDevice() const { return flags.usableHardware || flags.usableSoftware; }
};

// The device types and whether each can draw in a window, for the device choice.
std::vector<DeviceSummary> SummarizeDevices(const AdapterRecord& adapter);

// The adapter's description from the identifier, which is in the system code page.
qvi_string AdapterDescription(const AdapterRecord& adapter);
