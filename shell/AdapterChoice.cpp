/*
 * Ranks adapters and devices from plain flags and lists, without calling Direct3D. The full-screen
 * and windowed choosers share one search and differ only in whether a device must be able to draw
 * in a window. The adapter choice walks the monitors in order, and the two text functions turn one
 * adapter's flags into string-table ids. No state is kept between calls.
 */
#include "shell/AdapterChoice.h"

#include "shell/DeviceProbe.h"

namespace
{
constexpr UINT kStatusHardware = 2210;
constexpr UINT kStatusSoftware = 2211;
constexpr UINT kStatusNone = 2212;

// The first match wins, so the list order decides between devices of one type. The result is an
// index into the caller's vector and holds only while that order does.
std::optional<size_t> FindDevice(const std::vector<DeviceSummary>& devices, uint32_t type,
                                 bool needsWindow)
{
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].deviceType == type && (!needsWindow || devices[i].windowedCapable))
            return i;
    return std::nullopt;
}

std::optional<size_t> ChooseDevice(const std::vector<DeviceSummary>& devices,
                                   bool hardwareDisabled, bool allowReference, bool needsWindow)
{
    // With a software device at 0 and a hardware one at 1 the answer is 1, or 0 once hardware is
    // disabled.
    if (!hardwareDisabled)
        if (const auto hardware = FindDevice(devices, DeviceType::Hardware, needsWindow))
            return hardware;
    if (const auto software = FindDevice(devices, DeviceType::Software, needsWindow))
        return software;
    if (allowReference)
        return FindDevice(devices, DeviceType::Reference, needsWindow);
    return std::nullopt;
}

// Where software has to stand in for the hardware: one text each for a software renderer that
// is used, one that cannot draw this saver, and none at all.
UINT SoftwareFallbackText(const AdapterFlags& flags, UINT softwareUsed, UINT softwareUnusable,
                          UINT noSoftware)
{
    if (!flags.hasSoftware)
        return noSoftware;
    return flags.usableSoftware ? softwareUsed : softwareUnusable;
}
} // namespace

int FindBestAdapter(const std::vector<int>& adapterOfMonitor,
                    const std::vector<AdapterFlags>& adapters)
{
    // Each later software adapter overwrites this one, while usable hardware returns at once:
    // software on adapters 0 and 1 gives 1.
    int software = -1;
    for (const int adapter : adapterOfMonitor)
    {
        // Drops the -1 of a monitor without an adapter, and an index past the flags, before either
        // is used as a subscript.
        if (adapter < 0 || static_cast<size_t>(adapter) >= adapters.size())
            continue;
        if (adapters[adapter].usableHardware)
            return adapter;
        if (adapters[adapter].usableSoftware)
            software = adapter;
    }
    return software;
}

std::optional<size_t> ChooseFullscreenDevice(const std::vector<DeviceSummary>& devices,
                                             bool hardwareDisabled, bool allowReference)
{
    return ChooseDevice(devices, hardwareDisabled, allowReference, false);
}

std::optional<size_t> ChooseWindowedDevice(const std::vector<DeviceSummary>& devices,
                                           bool hardwareDisabled, bool allowReference)
{
    return ChooseDevice(devices, hardwareDisabled, allowReference, true);
}

UINT AdapterHelpStringId(const AdapterFlags* flags, bool hardwareDisabled)
{
    if (!flags)
        return 2206;
    // Missing hardware is tested before disabled hardware, so an adapter with no hardware device
    // gets 2204 to 2206 even when hardware is disabled.
    if (!flags->hasHardware)
        return SoftwareFallbackText(*flags, 2204, 2205, 2206);
    if (hardwareDisabled)
        return SoftwareFallbackText(*flags, 2207, 2208, 2209);
    if (flags->usableHardware)
        return 2200;
    return SoftwareFallbackText(*flags, 2201, 2202, 2203);
}

UINT AdapterStatusStringId(const AdapterFlags* flags, bool hardwareDisabled)
{
    if (!flags)
        return kStatusNone;
    // Only usable devices count here: usable hardware that is disabled falls through to the
    // software verdict.
    if (flags->usableHardware && !hardwareDisabled)
        return kStatusHardware;
    return flags->usableSoftware ? kStatusSoftware : kStatusNone;
}
