// Which Direct3D devices of an adapter the saver can use, and how: the vertex-processing
// behaviour, the depth buffer and the full-screen modes of each device type.
//
// The questions put to Direct3D go through DeviceProbe, so tables of made-up adapters test the
// order of the questions and the answers' effect on any build.
#pragma once

#include "shell/DisplayModes.h"

#include <optional>
#include <vector>

// D3DDEVTYPE values.
namespace DeviceType
{
constexpr uint32_t Hardware = 1;
constexpr uint32_t Reference = 2;
constexpr uint32_t Software = 3;
} // namespace DeviceType

// D3DCREATE flags.
namespace Behavior
{
constexpr uint32_t Multithreaded = 0x04;
constexpr uint32_t PureDevice = 0x10;
constexpr uint32_t SoftwareVertexProcessing = 0x20;
constexpr uint32_t HardwareVertexProcessing = 0x40;
constexpr uint32_t MixedVertexProcessing = 0x80;
constexpr uint32_t PureHardware = PureDevice | HardwareVertexProcessing;
} // namespace Behavior

// D3DFORMAT values of the depth-stencil formats.
namespace DepthFormat
{
constexpr uint32_t D32 = 71;
constexpr uint32_t D15S1 = 73;
constexpr uint32_t D24S8 = 75;
constexpr uint32_t D24X8 = 77;
constexpr uint32_t D24X4S4 = 79;
constexpr uint32_t D16 = 80;
} // namespace DepthFormat

// The device capabilities the behaviour choice looks at.
struct DeviceTypeCaps
{
    bool hardwareTransformAndLighting = false; // D3DDEVCAPS_HWTRANSFORMANDLIGHT
    bool pureDevice = false;                   // D3DDEVCAPS_PUREDEVICE
};

// What the saver asks about one device type of one adapter.
class DeviceProbe
{
public:
    virtual ~DeviceProbe() = default;
    // The format as display and back-buffer format of a full-screen device (CheckDeviceType).
    virtual bool AcceptsFullscreenFormat(uint32_t format) = 0;
    // The back-buffer format in a window on the desktop format (CheckDeviceType, windowed).
    virtual bool AcceptsWindowedFormat(uint32_t backBufferFormat, uint32_t desktopFormat) = 0;
    // The application's veto (ConfirmDevice) on a behaviour in a format.
    virtual bool ConfirmsDevice(uint32_t behavior, uint32_t format) = 0;
    // A depth-stencil surface of depthFormat that matches format as render target.
    virtual bool AcceptsDepthFormat(uint32_t depthFormat, uint32_t format) = 0;
};

struct DeviceRequirements
{
    bool multithreaded = false;
    bool useDepthBuffer = false;
    uint32_t minDepthBits = 16;
    uint32_t minStencilBits = 0;
};

// The behaviours tried for a device, best first: pure hardware (pure devices only), hardware and
// mixed for hardware transform and lighting; software vertex processing for every device.
std::vector<uint32_t> BehaviorCandidates(const DeviceTypeCaps& caps);

// The first behaviour the application confirms in the format.
std::optional<uint32_t> ChooseBehavior(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                       uint32_t format);

// The depth-stencil formats that meet the minimum depth and stencil bits, in the order tried.
std::vector<uint32_t> DepthFormatCandidates(uint32_t minDepthBits, uint32_t minStencilBits);

// The first candidate depth format the device accepts for the format.
std::optional<uint32_t> FindDepthFormat(DeviceProbe& probe, uint32_t format,
                                        uint32_t minDepthBits, uint32_t minStencilBits);

struct FormatSetup
{
    uint32_t behavior = 0;
    uint32_t depthFormat = 0; // 0 without a depth buffer
};

// Behaviour and depth format for a format the device type already accepts; none when the
// application refuses every behaviour or no depth format fits.
std::optional<FormatSetup> SetUpFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                       const DeviceRequirements& needs, uint32_t format);

struct DeviceModeList
{
    bool typeAvailable = false;      // the device type accepted at least one format
    bool desktopCompatible = false;  // the desktop format was accepted: the device can window
    std::vector<ModeRecord> modes;   // at most kMaxDeviceModes
};

// One device type's full-screen modes: each adapter mode whose format the type accepts and the
// application confirms, with that format's behaviour and depth format.
DeviceModeList ListDeviceModes(const DeviceTypeCaps& caps, DeviceProbe& probe,
                               const DeviceRequirements& needs,
                               const std::vector<ModeRecord>& adapterModes,
                               uint32_t desktopFormat);

// Behaviour and depth format for a windowed back buffer of the format on the desktop format.
std::optional<FormatSetup> CheckWindowedFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                               const DeviceRequirements& needs,
                                               uint32_t backBufferFormat, uint32_t desktopFormat);

struct WindowedSetup
{
    uint32_t backBufferFormat = 0;
    FormatSetup setup;
};

// The first back-buffer format a windowed device of the type can use on the desktop format.
std::optional<WindowedSetup> ChooseWindowedFormat(const DeviceTypeCaps& caps, DeviceProbe& probe,
                                                  const DeviceRequirements& needs,
                                                  uint32_t desktopFormat);
