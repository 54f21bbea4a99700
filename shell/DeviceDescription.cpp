/*
 * Builds display texts from plain character pieces that are widened and joined. The device text is
 * made of the type, the vertex processing and, for hardware, the adapter; the frame text formats
 * its numbers first and then adds the depth format. Unknown depth formats add nothing.
 */
#include "shell/DeviceDescription.h"

#include "shell/DeviceProbe.h"

#include <cstdio>

namespace
{
constexpr size_t kMaxDeviceDescription = 299;

qvi_string FromAscii(const char* text)
{
    qvi_string wide;
    // Going through unsigned char keeps a byte above 127 from being sign-extended, where char is
    // signed, into a value such as 0xFFE9.
    for (; *text; ++text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return wide;
}

const char* DeviceTypeName(uint32_t deviceType)
{
    switch (deviceType)
    {
    case DeviceType::Hardware:
        return "HAL";
    case DeviceType::Reference:
        return "REF";
    default:
        return "SW";
    }
}

// Only the hardware type processes vertices itself; the others only simulate the hardware kinds.
const char* VertexProcessingName(uint32_t behavior, bool hardwareType)
{
    // PureHardware is two bits, 0x10 and 0x40, so the whole mask is compared: plain hardware
    // processing, 0x40, would pass a non-zero test. It must also come before the next test, which
    // pure hardware would satisfy as well.
    if ((behavior & Behavior::PureHardware) == Behavior::PureHardware)
        return hardwareType ? " (pure hw vp)" : " (simulated pure hw vp)";
    if (behavior & Behavior::HardwareVertexProcessing)
        return hardwareType ? " (hw vp)" : " (simulated hw vp)";
    if (behavior & Behavior::MixedVertexProcessing)
        return hardwareType ? " (mixed vp)" : " (simulated mixed vp)";
    return " (sw vp)";
}

const char* DepthFormatName(uint32_t depthFormat)
{
    switch (depthFormat)
    {
    case DepthFormat::D16:
        return " (D16)";
    case DepthFormat::D15S1:
        return " (D15S1)";
    case DepthFormat::D24X8:
        return " (D24X8)";
    case DepthFormat::D24S8:
        return " (D24S8)";
    case DepthFormat::D24X4S4:
        return " (D24X4S4)";
    case DepthFormat::D32:
        return " (D32)";
    default:
        return "";
    }
}
} // namespace

qvi_string DeviceDescription(uint32_t deviceType, uint32_t behavior,
                             const qvi_string& adapterDescription)
{
    const bool hardwareType = deviceType == DeviceType::Hardware;
    qvi_string text = FromAscii(DeviceTypeName(deviceType));
    text += FromAscii(VertexProcessingName(behavior, hardwareType));
    if (hardwareType)
        text += FromAscii(": ") + adapterDescription;
    // The cut comes last, so a long adapter name loses its end while the type and vertex
    // processing stay whole.
    if (text.size() > kMaxDeviceDescription)
        text.resize(kMaxDeviceDescription);
    return text;
}

qvi_string FrameDescription(const FrameStatsQuery& query)
{
    // Enough for the longest float, 43 characters with sign and decimals, and three ten-digit
    // numbers: 83 with the fixed text and terminator.
    char text[96];
    std::snprintf(text, sizeof(text), "%.02f fps (%ux%ux%u)", query.framesPerSecond, query.width,
                  query.height, ColorBits(query.format));
    qvi_string description = FromAscii(text);
    // depthFormat is looked at only when a depth buffer is in use, so a leftover value never
    // shows.
    if (query.useDepthBuffer)
        description += FromAscii(DepthFormatName(query.depthFormat));
    return description;
}
