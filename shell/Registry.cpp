/*
 * Keeps the settings in the current user's registry and caches the picture position for the
 * process. Each read or write goes through OpenKey, which hands back an owning holder, so the key
 * is closed on every way out. A read that does not find the exact type and size leaves the
 * caller's variable untouched, and a write that fails reports nothing.
 */
#include "shell/Registry.h"

#include "shell/MoireScreensaver.h"

#include <memory>
#include <optional>

namespace
{
struct KeyCloser
{
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHolder = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Converts character by character, which is right for ASCII names and for no other encoding.
std::wstring Widen(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

KeyHolder OpenKey(const std::wstring& keyPath, const std::string& subkey)
{
    if (keyPath.empty())
        return KeyHolder();
    std::wstring path = keyPath;
    if (!subkey.empty())
    {
        // The process's settings path already ends in a backslash, so one is added just for paths
        // that lack it.
        if (path.back() != L'\\')
            path += L'\\';
        path += Widen(subkey);
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return KeyHolder();
    return KeyHolder(key);
}

// A value is used only when it has exactly the type and size the setting is stored with.
bool ReadExact(const std::wstring& keyPath, const std::string& subkey, const std::string& name,
               DWORD expectedType, void* data, DWORD size)
{
    const KeyHolder key = OpenKey(keyPath, subkey);
    if (!key)
        return false;
    DWORD type = 0, stored = 0;
    const std::wstring valueName = Widen(name);
    // The first query has no buffer and returns type and size. The second repeats both checks,
    // because another process may change the value between the calls.
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &stored) !=
            ERROR_SUCCESS ||
        type != expectedType || stored != size)
        return false;
    return RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                            static_cast<BYTE*>(data), &stored) == ERROR_SUCCESS &&
           type == expectedType && stored == size;
}

void Write(const std::wstring& keyPath, const std::string& subkey, const std::string& name,
           DWORD type, const void* data, DWORD size)
{
    if (const KeyHolder key = OpenKey(keyPath, subkey))
        RegSetValueExW(key.get(), Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                       size);
}

// Empty until the position is first read or set.
std::optional<PicturePosition> g_picturePosition;
} // namespace

bool RegistryStore::ReadDword(const std::string& subkey, const std::string& name, uint32_t& value)
{
    DWORD read = 0;
    if (!ReadExact(m_keyPath, subkey, name, REG_DWORD, &read, sizeof(read)))
        return false;
    value = read;
    return true;
}

bool RegistryStore::ReadBinary(const std::string& subkey, const std::string& name, uint8_t* data,
                               size_t size)
{
    // The value goes into a buffer of its own first, so a failed read leaves data as the caller
    // set it.
    std::vector<uint8_t> read(size);
    if (size > MAXDWORD || !ReadExact(m_keyPath, subkey, name, REG_BINARY, read.data(),
                                      static_cast<DWORD>(size)))
        return false;
    std::copy(read.begin(), read.end(), data);
    return true;
}

void RegistryStore::WriteDword(const std::string& subkey, const std::string& name, uint32_t value)
{
    const DWORD stored = value;
    Write(m_keyPath, subkey, name, REG_DWORD, &stored, sizeof(stored));
}

void RegistryStore::WriteBinary(const std::string& subkey, const std::string& name,
                                const uint8_t* data, size_t size)
{
    if (size <= MAXDWORD)
        Write(m_keyPath, subkey, name, REG_BINARY, data, static_cast<DWORD>(size));
}

RegistryStore SettingsKey()
{
    return RegistryStore(CMoireScreensaver::SettingsKeyPath());
}

PicturePosition GetPicturePosition()
{
    if (!g_picturePosition)
    {
        RegistryStore store = SettingsKey();
        g_picturePosition = ReadPicturePosition(store);
    }
    return *g_picturePosition;
}

void SetPicturePosition(PicturePosition position)
{
    RegistryStore store = SettingsKey();
    StorePicturePosition(store, position);
    // The cache takes the new position even if the write was dropped, so this run uses it either
    // way.
    g_picturePosition = position;
}
