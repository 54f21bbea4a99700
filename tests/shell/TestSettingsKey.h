// The saver's settings key in the test prefix's HKEY_CURRENT_USER: removed when a test starts
// and again when it ends, so that every test begins without settings and leaves none behind.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class TestSettingsKey
{
public:
    TestSettingsKey();
    ~TestSettingsKey();
    TestSettingsKey(const TestSettingsKey&) = delete;
    TestSettingsKey& operator=(const TestSettingsKey&) = delete;

    // subkey empty: the settings key itself.
    void PutDword(const std::wstring& subkey, const std::wstring& name, DWORD value);
    void PutRaw(const std::wstring& subkey, const std::wstring& name, DWORD type,
                const std::vector<BYTE>& bytes);
    // The value's bytes and type, or none when missing.
    std::optional<std::vector<BYTE>> Raw(const std::wstring& subkey, const std::wstring& name,
                                         DWORD* type = nullptr) const;
    // A 4-byte REG_DWORD, or none.
    std::optional<DWORD> Dword(const std::wstring& subkey, const std::wstring& name) const;
    bool KeyExists(const std::wstring& subkey) const;

private:
    static void Remove();
};
