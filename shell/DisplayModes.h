// Full-screen display modes: which modes an adapter offers the saver, which one a device starts
// in, and which lower one it falls back to when a device cannot be created.
//
// Pure functions over mode lists, so that tables of made-up adapters test them on any build.
#pragma once

#include "document/platform/Platform.h"

#include <functional>
#include <optional>
#include <vector>

// Direct3D format numbers the mode rules look at (D3DFORMAT values).
namespace DisplayFormat
{
constexpr uint32_t R8G8B8 = 20;
constexpr uint32_t A8R8G8B8 = 21;
constexpr uint32_t X8R8G8B8 = 22;
constexpr uint32_t R5G6B5 = 23;
constexpr uint32_t X1R5G5B5 = 24;
constexpr uint32_t A1R5G5B5 = 25;
constexpr uint32_t A4R4G4B4 = 26;
constexpr uint32_t X4R4G4B4 = 30;
} // namespace DisplayFormat

constexpr size_t kMaxAdapterModes = 100;
constexpr size_t kMaxDeviceModes = 150;

struct ModeRecord
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    uint32_t behavior = 0;    // D3DCREATE vertex-processing flags that passed ConfirmDevice
    uint32_t depthFormat = 0; // 0 when no depth buffer is used
};

// The size and format a full-screen mode is asked for by; width 0 means "automatic".
struct ModeRequest
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
};

bool IsSixteenBitFormat(uint32_t format);
// 32 for the 8-bit-per-channel formats (R8G8B8, A8R8G8B8, X8R8G8B8), 16 for every other.
uint32_t ColorBits(uint32_t format);

// The modes an adapter offers the saver: at least 640 x 400, each (width, height, format) once
// whatever its refresh rates, at most kMaxAdapterModes, sorted by width, then height ascending,
// then format descending.
std::vector<ModeRecord> KeepAdapterModes(const std::vector<ModeRecord>& listed);

// The desktop format first, then each further format of the kept modes in order.
std::vector<uint32_t> ModeFormats(const std::vector<ModeRecord>& kept, uint32_t desktopFormat);

struct FullscreenModeQuery
{
    ModeRequest stored;      // the per-screen choice; width 0 = automatic
    bool softwareDevice = false;
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
};

// The index of the mode a full-screen device starts in; none for an empty list.
std::optional<size_t> ChooseFullscreenMode(const std::vector<ModeRecord>& modes,
                                           const FullscreenModeQuery& query);

// The mode to try after the one at current failed; none when nothing lower is left.
std::optional<size_t> FindNextLowerMode(const std::vector<ModeRecord>& modes, size_t current);

struct FallbackResult
{
    HRESULT result = E_FAIL; // the last attempt's result
    size_t modeIndex = 0;    // the mode of the last attempt
    bool fellBack = false;   // a lower mode than the first was tried
};

// Tries the first mode, then each next lower one, until an attempt succeeds or none is left.
FallbackResult TryModesDownward(const std::vector<ModeRecord>& modes, size_t first,
                                const std::function<HRESULT(const ModeRecord&)>& attempt);

// Back-buffer formats for a windowed device, in the order they are tried.
std::vector<uint32_t> WindowedFormatCandidates(uint32_t desktopFormat);
