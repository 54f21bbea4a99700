/*
 * Turns the values of a SettingsStore into typed settings and back. Reads pass the caller's value
 * or a default down as a fallback, so a missing value needs no error path. Sound, picture position
 * and the all-screens flag sit in the key itself, the per-screen choices in one subkey per
 * monitor. Those subkeys also hold the adapter's GUID, which ReadScreenChoice compares before it
 * accepts a stored mode. A separate helper tests whether a text is a web address.
 */
#include "shell/SettingsStore.h"

#include <algorithm>

namespace
{
constexpr uint32_t kMaxPercent = 100;

uint32_t ReadDwordOr(SettingsStore& store, const std::string& subkey, const char* name,
                     uint32_t fallback)
{
    // ReadDword leaves value alone on failure, so its result can be ignored.
    uint32_t value = fallback;
    store.ReadDword(subkey, name, value);
    return value;
}

uint32_t ReadPercentOr(SettingsStore& store, const char* name, uint32_t fallback)
{
    // A value above 100 is replaced, not clamped: a balance of 150 gives the default 50.
    const uint32_t value = ReadDwordOr(store, std::string(), name, fallback);
    return value <= kMaxPercent ? value : fallback;
}

void WriteAdapterId(SettingsStore& store, const std::string& subkey, const GUID& adapterId)
{
    uint8_t bytes[sizeof(GUID)];
    // Stored in memory order, as ReadScreenChoice compares the bytes with memcmp.
    std::memcpy(bytes, &adapterId, sizeof(GUID));
    store.WriteBinary(subkey, SettingName::AdapterId, bytes, sizeof(bytes));
}

void WriteMode(SettingsStore& store, const std::string& subkey, const ScreenChoice& choice)
{
    store.WriteDword(subkey, SettingName::Width, choice.width);
    store.WriteDword(subkey, SettingName::Height, choice.height);
    store.WriteDword(subkey, SettingName::Format, choice.format);
}

// Folds A-Z in text but not in prefix, so prefix must be lower-case ASCII.
bool StartsWith(const qvi_string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
    {
        if (i >= text.size())
            return false;
        const char16_t c = text[i];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        if (lower != static_cast<char16_t>(prefix[i]))
            return false;
    }
    return i < text.size();
}
} // namespace

std::string ScreenSubkey(int monitorIndex)
{
    return "Screen " + std::to_string(monitorIndex + 1);
}

PicturePosition ReadPicturePosition(SettingsStore& store)
{
    const uint32_t fill = static_cast<uint32_t>(kPictureFill);
    const uint32_t value = ReadDwordOr(store, std::string(), SettingName::PicPos, fill);
    return static_cast<PicturePosition>(value <= fill ? value : fill);
}

void StorePicturePosition(SettingsStore& store, PicturePosition position)
{
    store.WriteDword(std::string(), SettingName::PicPos, static_cast<uint32_t>(position));
}

SoundSettings ReadSoundSettings(SettingsStore& store)
{
    const SoundSettings defaults;
    SoundSettings sound;
    sound.volume = ReadPercentOr(store, SettingName::SoundVolume, defaults.volume);
    sound.balance = ReadPercentOr(store, SettingName::SoundBalance, defaults.balance);
    sound.muted = ReadDwordOr(store, std::string(), SettingName::MuteSound, 0) != 0;
    return sound;
}

void StoreSoundSettings(SettingsStore& store, const SoundSettings& sound)
{
    // Balance is not written, so a stored one remains.
    store.WriteDword(std::string(), SettingName::SoundVolume, std::min(sound.volume, kMaxPercent));
    store.WriteDword(std::string(), SettingName::MuteSound, sound.muted ? 1 : 0);
}

void ReadScreenChoice(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                      ScreenChoice& choice)
{
    const std::string subkey = ScreenSubkey(monitorIndex);
    // Stays all zero when no ID is stored, which the test below lets through like a match.
    uint8_t stored[sizeof(GUID)] = {};
    store.ReadBinary(subkey, SettingName::AdapterId, stored, sizeof(stored));
    // Read before the ID test because it belongs to the screen, whichever adapter drives it.
    choice.leaveBlack =
        ReadDwordOr(store, subkey, SettingName::LeaveBlack, choice.leaveBlack) != 0;

    const bool none = std::all_of(stored, stored + sizeof(stored), [](uint8_t b) { return b == 0; });
    // Another adapter's ID leaves disableHardware and the mode as the caller passed them.
    if (!none && std::memcmp(stored, &adapterId, sizeof(GUID)) != 0)
        return;
    choice.disableHardware =
        ReadDwordOr(store, subkey, SettingName::DisableHardware, choice.disableHardware) != 0;
    choice.width = ReadDwordOr(store, subkey, SettingName::Width, choice.width);
    choice.height = ReadDwordOr(store, subkey, SettingName::Height, choice.height);
    choice.format = ReadDwordOr(store, subkey, SettingName::Format, choice.format);
}

void WriteScreenChoice(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                       const ScreenChoice& choice)
{
    const std::string subkey = ScreenSubkey(monitorIndex);
    store.WriteDword(subkey, SettingName::LeaveBlack, choice.leaveBlack ? 1 : 0);
    store.WriteDword(subkey, SettingName::DisableHardware, choice.disableHardware ? 1 : 0);
    WriteMode(store, subkey, choice);
    WriteAdapterId(store, subkey, adapterId);
}

// Leaves the two flags of the subkey as they are but writes the ID, without which ReadScreenChoice
// could reject the mode.
void StoreFallbackMode(SettingsStore& store, int monitorIndex, const GUID& adapterId,
                       const ScreenChoice& choice)
{
    const std::string subkey = ScreenSubkey(monitorIndex);
    WriteMode(store, subkey, choice);
    WriteAdapterId(store, subkey, adapterId);
}

bool ReadAllScreensSame(SettingsStore& store, bool fallback)
{
    return ReadDwordOr(store, std::string(), SettingName::AllScreensSame, fallback) != 0;
}

void StoreAllScreensSame(SettingsStore& store, bool value)
{
    store.WriteDword(std::string(), SettingName::AllScreensSame, value ? 1 : 0);
}

bool IsWebAddress(const qvi_string& address)
{
    return StartsWith(address, "http://") || StartsWith(address, "https://");
}
