/*
 * Gives a test a registry key under HKEY_CURRENT_USER to fill and inspect. The constructor and the
 * destructor run the same deletion, so stored values last no longer than the object. PutDword
 * writes through PutRaw and Dword reads through Raw, which leaves the opening and closing of keys
 * to the raw calls. No handle outlives a call.
 */
#include "tests/shell/TestSettingsKey.h"

#include <cstring>

namespace
{
constexpr wchar_t kKeyPath[] = L"Software\\Velmora\\Quorrix Maker\\Screensaver";

std::wstring PathOf(const std::wstring& subkey)
{
    return subkey.empty() ? kKeyPath : std::wstring(kKeyPath) + L"\\" + subkey;
}
} // namespace

TestSettingsKey::TestSettingsKey()
{
    Remove();
}

TestSettingsKey::~TestSettingsKey()
{
    Remove();
}

// The parents go too, but only when nothing else lives in them.
void TestSettingsKey::Remove()
{
    // The order runs from child to parent, because RegDeleteKeyW refuses a key that still has
    // subkeys. That refusal also spares a parent with other children. Results are ignored, since
    // the key is usually absent when a test starts.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKeyPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, kKeyPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Velmora\\Quorrix Maker");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Velmora");
}

void TestSettingsKey::PutDword(const std::wstring& subkey, const std::wstring& name, DWORD value)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    PutRaw(subkey, name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(value)));
}

void TestSettingsKey::PutRaw(const std::wstring& subkey, const std::wstring& name, DWORD type,
                             const std::vector<BYTE>& bytes)
{
    HKEY key = nullptr;
    // Creates the missing keys along the path or opens an existing one. A failure is silent here
    // and shows only when the test reads the value back.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, PathOf(subkey).c_str(), 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

std::optional<std::vector<BYTE>> TestSettingsKey::Raw(const std::wstring& subkey,
                                                      const std::wstring& name, DWORD* type) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PathOf(subkey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> bytes(64);
    DWORD size = static_cast<DWORD>(bytes.size()), storedType = 0;
    const LONG status =
        RegQueryValueExW(key, name.c_str(), nullptr, &storedType, bytes.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // The query replaced the buffer's capacity in size with the stored length, so the buffer is
    // cut to the real bytes.
    bytes.resize(size);
    if (type)
        *type = storedType;
    return bytes;
}

std::optional<DWORD> TestSettingsKey::Dword(const std::wstring& subkey,
                                            const std::wstring& name) const
{
    DWORD type = 0;
    const auto bytes = Raw(subkey, name, &type);
    // The length check must come before the memcpy, which reads four bytes whatever the vector
    // holds.
    if (!bytes || type != REG_DWORD || bytes->size() != sizeof(DWORD))
        return std::nullopt;
    DWORD value;
    std::memcpy(&value, bytes->data(), sizeof(value));
    return value;
}

bool TestSettingsKey::KeyExists(const std::wstring& subkey) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PathOf(subkey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
