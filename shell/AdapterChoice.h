// Which adapter and which of its devices the saver draws with, and what the display dialog says
// about an adapter. Pure functions over the adapters' capability flags.
#pragma once

#include "document/platform/Platform.h"

#include <optional>
#include <vector>

struct AdapterFlags
{
    bool hasHardware = false;    // the hardware device type passed the device-type check
    bool usableHardware = false; // a hardware device with at least one mode
    bool hasSoftware = false;
    bool usableSoftware = false;
};

// The adapter of the first monitor whose adapter has a usable hardware device; otherwise of the
// last whose adapter has a usable software device; otherwise -1. adapterOfMonitor holds each
// monitor's adapter index (-1: none) in monitor order.
int FindBestAdapter(const std::vector<int>& adapterOfMonitor,
                    const std::vector<AdapterFlags>& adapters);

struct DeviceSummary
{
    uint32_t deviceType = 0;
    bool windowedCapable = false;
};

// The device a full-screen unit uses: the hardware one unless its hardware is disabled, else the
// software one, else (when allowed) the reference one.
std::optional<size_t> ChooseFullscreenDevice(const std::vector<DeviceSummary>& devices,
                                             bool hardwareDisabled, bool allowReference);

// The same for a windowed unit, among the devices that can draw in a window.
std::optional<size_t> ChooseWindowedDevice(const std::vector<DeviceSummary>& devices,
                                           bool hardwareDisabled, bool allowReference);

// The string-table id of the display dialog's help text; flags null: the monitor has no adapter.
UINT AdapterHelpStringId(const AdapterFlags* flags, bool hardwareDisabled);

// The string-table id of the display dialog's one-line verdict for the adapter.
UINT AdapterStatusStringId(const AdapterFlags* flags, bool hardwareDisabled);
