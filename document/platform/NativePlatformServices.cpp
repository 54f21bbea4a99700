// The native build's platform services. The Windows build has its own in device/.
#include "document/platform/PlatformServices.h"

#ifndef _WIN32

#include <string>

#include <sys/stat.h>
#include <time.h>

namespace
{
// Writes the lead byte, then six bits per following byte, highest first: U+20AC becomes E2 82 AC.
// The last byte is shared by all the longer forms.
void AppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
        return;
    }
    if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
    }
    else
    {
        if (codePoint < 0x10000)
        {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
        }
        else
        {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

// Paths are UTF-16; the native file system takes UTF-8. A lone surrogate becomes U+FFFD.
std::string ToUtf8(const qvi_string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t unit = text[i];
        // A high half followed by a low half is joined and the low one skipped: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD;
        AppendUtf8(out, unit);
    }
    return out;
}

class NativePlatformServices : public PlatformServices
{
public:
    bool NewGuid(GUID& guid) override
    {
        // The identifiers are a count, not random: the first has Data1 = 1, and bits above 32 go
        // to Data2. They are distinct within one run but repeat in the next.
        ++m_issued;
        guid = GUID{static_cast<uint32_t>(m_issued),
                    static_cast<uint16_t>(m_issued >> 32),
                    0x4000,
                    {0x80, 0, 'Q', 'u', 'o', 'r', 'r', 'x'}};
        return true;
    }

    std::optional<int64_t> FileModificationTime(const qvi_string& path) override
    {
        struct stat status = {};
        // An empty path, or one that stat cannot resolve, gives no time rather than 0, which would
        // be a valid time.
        if (path.empty() || stat(ToUtf8(path).c_str(), &status) != 0)
            return std::nullopt;
        return static_cast<int64_t>(status.st_mtime);
    }

    std::optional<LocalClockTime> LocalTime() override
    {
        const time_t now = time(nullptr);
        // localtime_r fills this local struct, so no static buffer is shared with other callers.
        struct tm local = {};
        if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local))
            return std::nullopt;
        return LocalClockTime{local.tm_hour, local.tm_min, local.tm_sec};
    }

private:
    uint64_t m_issued = 0;
};
} // namespace

PlatformServices& DefaultPlatformServices()
{
    // Built on first use and shared by all callers, which keeps the identifier count common to
    // them.
    static NativePlatformServices services;
    return services;
}

#endif
