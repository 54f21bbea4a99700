// The saver's settings: the values of its settings key and its "Screen %d" subkeys, their
// defaults, and the checks a stored value must pass before it is used.
//
// The key is reached through SettingsStore: the registry on Windows, a table in tests.
#pragma once

#include "document/platform/Platform.h"
#include "show/view/PictureRect.h"

#include <string>

// One settings key with subkeys. Names are ASCII; an empty subkey is the key itself.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // False, and value unchanged, when the value is missing or not a 4-byte REG_DWORD.
    virtual bool ReadDword(const std::string& subkey, const std::string& name, uint32_t& value) = 0;
    // False, and data unchanged, when the value is missing or not REG_BINARY of exactly size bytes.
    virtual bool ReadBinary(const std::string& subkey, const std::string& name, uint8_t* data,
                            size_t size) = 0;
    virtual void WriteDword(const std::string& subkey, const std::string& name, uint32_t value) = 0;
    virtual void WriteBinary(const std::string& subkey, const std::string& name,
                             const uint8_t* data, size_t size) = 0;
};

// The value names; the first four are stored with a double quote before and after the word.
namespace SettingName
{
constexpr char PicPos[] = "\"PicPos\"";
constexpr char SoundVolume[] = "\"SoundVolume\"";
constexpr char SoundBalance[] = "\"SoundBalance\"";
constexpr char MuteSound[] = "\"MuteSound\"";
constexpr char AllScreensSame[] = "AllScreensSame";
constexpr char AdapterId[] = "Adapter ID";
constexpr char LeaveBlack[] = "Leave Black";
constexpr char DisableHardware[] = "Disable Hardware";
constexpr char Width[] = "Width";
constexpr char Height[] = "Height";
constexpr char Format[] = "Format";
} // namespace SettingName

struct SoundSettings
{
    uint32_t volume = 100; // 0 to 100
    uint32_t balance = 50; // 0 to 100
    bool muted = false;
};

// One adapter's per-screen choices.
struct ScreenChoice
{
    uint32_t width = 0; // 0 = automatic
    uint32_t height = 0;
    uint32_t format = 0;
    bool leaveBlack = false;
    bool disableHardware = false;
};

// "Screen 1" for the first monitor of the list.
std::string ScreenSubkey(int monitorIndex);

// "PicPos"; a missing value, or one outside 0-2, gives fill.
PicturePosition ReadPicturePosition(SettingsStore& store);
void StorePicturePosition(SettingsStore& store, PicturePosition position);

// Volume and balance outside 0-100 fall back to their defaults.
SoundSettings ReadSoundSettings(SettingsStore& store);
void StoreSoundSettings(SettingsStore& store, const SoundSettings& sound);

// "Leave Black" always; the display choices only when the stored "Adapter ID" is this adapter's
// or none is stored, so that a replaced adapter does not inherit its predecessor's modes.
void ReadScreenChoice(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                      ScreenChoice& choice);
void WriteScreenChoice(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                       const ScreenChoice& choice);

// After a full-screen device fell back to a lower mode: that mode becomes the stored choice.
void StoreFallbackMode(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                       const ScreenChoice& choice);

bool ReadAllScreensSame(SettingsStore& store, bool fallback);
void StoreAllScreensSame(SettingsStore& store, bool value);

// Only an http or https address is ever handed to the browser: never a file or a program.
bool IsWebAddress(const qvi_string& address);
