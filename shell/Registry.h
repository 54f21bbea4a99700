// The settings key of the current user as a SettingsStore, and the process-wide settings the
// scene and the sound read from it.
#pragma once

#include <windows.h>

#include "shell/SettingsStore.h"

#include <string>

// Opens (creating when missing) the key or one of its subkeys for each access, and closes it
// again. A key that cannot be opened leaves every read at its default and drops every write.
class RegistryStore : public SettingsStore
{
public:
    explicit RegistryStore(const wchar_t* keyPath) : m_keyPath(keyPath) {}

    bool ReadDword(const std::string& subkey, const std::string& name, uint32_t& value) override;
    bool ReadBinary(const std::string& subkey, const std::string& name, uint8_t* data,
                    size_t size) override;
    void WriteDword(const std::string& subkey, const std::string& name, uint32_t value) override;
    void WriteBinary(const std::string& subkey, const std::string& name, const uint8_t* data,
                     size_t size) override;

private:
    std::wstring m_keyPath;
};

// The store of the process's settings key ("Software\Velmora\Quorrix Maker\Screensaver\").
RegistryStore SettingsKey();

// "PicPos", read the first time it is asked for and cached for the rest of the run.
PicturePosition GetPicturePosition();
// Writes "PicPos" and updates the cache.
void SetPicturePosition(PicturePosition position);
