/*
 * Turns device capabilities, the application's needs and a list of modes into usable setups by
 * questioning a DeviceProbe in a fixed order. A format must first be accepted for display, then
 * get a behaviour, then a depth format if one is needed; the first suitable answer wins at each
 * stage. Full-screen setups are worked out once per format and spread over the modes, while the
 * windowed search stops at the first format that works. The probe is used only during the call.
 */
#include "shell/DeviceProbe.h"

#include <algorithm>
#include <utility>

namespace
{
struct DepthCandidate
{
    uint32_t format;
    uint32_t depthBits;
    uint32_t stencilBits;
};

// The depth formats in the order tried: the smallest that fits wins.
constexpr DepthCandidate kDepthCandidates[] = {
    {DepthFormat::D16, 16, 0},    {DepthFormat::D15S1, 15, 1},   {DepthFormat::D24X8, 24, 0},
    {DepthFormat::D24S8, 24, 8},  {DepthFormat::D24X4S4, 24, 4}, {DepthFormat::D32, 32, 0},
};
} // namespace

std::vector<uint32_t> BehaviorCandidates(const DeviceTypeCaps& caps)
{
    std::vector<uint32_t> behaviors;
    // The pure-device bit counts only together with hardware transform and lighting; without that,
    // software processing is the sole candidate.
    if (caps.hardwareTransformAndLighting)
    {
        if (caps.pureDevice)
            behaviors.push_back(Behavior::PureHardware);
        behaviors.push_back(Behavior::HardwareVertexProcessing);
        behaviors.push_back(Behavior::MixedVertexProcessing);
    }
    behaviors.push_back(Behavior::SoftwareVertexProcessing);
    return behaviors;
}

std::optional<uint32_t> ChooseBehavior(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                       uint32_t format)
{
    // The probe is asked in order and no further than the first yes, so the application is not
    // asked about the lesser behaviours.
    for (const uint32_t behavior : BehaviorCandidates(caps))
        if (probe.ConfirmsDevice(behavior, format))
            return behavior;
    return std::nullopt;
}

std::vector<uint32_t> DepthFormatCandidates(uint32_t minDepthBits, uint32_t minStencilBits)
{
    // Both minimums must be met. For 16 depth bits and 1 stencil bit D15S1 is a depth bit short,
    // which leaves D24S8 and then D24X4S4; for 15 and 1, D15S1 comes first.
    std::vector<uint32_t> formats;
    for (const DepthCandidate& candidate : kDepthCandidates)
        if (minDepthBits <= candidate.depthBits && minStencilBits <= candidate.stencilBits)
            formats.push_back(candidate.format);
    return formats;
}

std::optional<uint32_t> FindDepthFormat(DeviceProbe& probe, uint32_t format,
                                        uint32_t minDepthBits, uint32_t minStencilBits)
{
    for (const uint32_t depthFormat : DepthFormatCandidates(minDepthBits, minStencilBits))
        if (probe.AcceptsDepthFormat(depthFormat, format))
            return depthFormat;
    return std::nullopt;
}

std::optional<FormatSetup> SetUpFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                       const DeviceRequirements& needs, uint32_t format)
{
    const std::optional<uint32_t> behavior = ChooseBehavior(caps, probe, format);
    if (!behavior)
        return std::nullopt;
    FormatSetup setup;
    // The threading flag is added after the choice, so the probe is asked about the bare
    // behaviour: 0x40 is confirmed and 0x44 is stored.
    setup.behavior = *behavior | (needs.multithreaded ? Behavior::Multithreaded : 0);
    if (needs.useDepthBuffer)
    {
        const std::optional<uint32_t> depth =
            FindDepthFormat(probe, format, needs.minDepthBits, needs.minStencilBits);
        // Without a fitting depth format the whole format is refused; no other behaviour is tried
        // for it.
        if (!depth)
            return std::nullopt;
        setup.depthFormat = *depth;
    }
    return setup;
}

DeviceModeList ListDeviceModes(const DeviceTypeCaps& caps, DeviceProbe& probe,
                               const DeviceRequirements& needs,
                               const std::vector<ModeRecord>& adapterModes,
                               uint32_t desktopFormat)
{
    DeviceModeList list;
    // Accepted formats with their setups, so the probe is questioned once per format however many
    // modes share it.
    std::vector<std::pair<uint32_t, FormatSetup>> accepted;
    for (const uint32_t format : ModeFormats(adapterModes, desktopFormat))
    {
        // A format the device type cannot show at all is no format of this device.
        if (!probe.AcceptsFullscreenFormat(format))
            continue;
        // Set before the setup is tried: a type whose formats all fail there is still reported as
        // available, only without modes.
        list.typeAvailable = true;
        const std::optional<FormatSetup> setup = SetUpFormat(caps, probe, needs, format);
        if (!setup)
            continue;
        accepted.emplace_back(format, *setup);
        // Reached only after the setup succeeded, so accepting the desktop format for display is
        // not enough by itself.
        if (format == desktopFormat)
            list.desktopCompatible = true;
    }
    for (const ModeRecord& mode : adapterModes)
    {
        const auto found = std::find_if(accepted.begin(), accepted.end(),
                                        [&](const auto& a) { return a.first == mode.format; });
        // Once the list is full, the remaining modes are dropped; those kept stay in the order of
        // adapterModes.
        if (found == accepted.end() || list.modes.size() == kMaxDeviceModes)
            continue;
        // Size and format come from the adapter's mode, behaviour and depth format from the setup
        // of its format.
        list.modes.push_back(
            {mode.width, mode.height, mode.format, found->second.behavior, found->second.depthFormat});
    }
    return list;
}

std::optional<FormatSetup> CheckWindowedFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                               const DeviceRequirements& needs,
                                               uint32_t backBufferFormat, uint32_t desktopFormat)
{
    // Asked first because SetUpFormat takes the format's acceptance for granted. From there on
    // only the back-buffer format counts.
    if (!probe.AcceptsWindowedFormat(backBufferFormat, desktopFormat))
        return std::nullopt;
    return SetUpFormat(caps, probe, needs, backBufferFormat);
}

std::optional<WindowedSetup> ChooseWindowedFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                                  const DeviceRequirements& needs,
                                                  uint32_t desktopFormat)
{
    // The order of the candidates is the order of preference. A format that fails at any stage,
    // depth included, gives way to the next.
    for (const uint32_t format : WindowedFormatCandidates(desktopFormat))
        if (const std::optional<FormatSetup> setup =
                CheckWindowedFormat(caps, probe, needs, format, desktopFormat))
            return WindowedSetup{format, *setup};
    return std::nullopt;
}
