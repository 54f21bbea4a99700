// The Windows build's platform services: COM makes the GUIDs, the C library's file status gives
// the modification time.
#include "document/platform/PlatformServices.h"

#include <objbase.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace
{
class WindowsPlatformServices : public PlatformServices
{
public:
    bool NewGuid(GUID& guid) override { return SUCCEEDED(CoCreateGuid(&guid)); }

    std::optional<int64_t> FileModificationTime(const qvi_string& path) override
    {
        // The 64-bit status structure has to match the _wstat64 call below.
        struct _stat64 status = {};
        // An empty path or a failed status gives no value, so a caller can tell failure from a
        // file time of 0.
        if (path.empty() || _wstat64(AsWide(path), &status) != 0)
            return std::nullopt;
        return static_cast<int64_t>(status.st_mtime);
    }

    std::optional<LocalClockTime> LocalTime() override
    {
        const time_t now = time(nullptr);
        struct tm local = {};
        // time reports failure as -1, which has to be caught before the conversion; localtime_s
        // answers nonzero when it fails.
        if (now == static_cast<time_t>(-1) || localtime_s(&local, &now) != 0)
            return std::nullopt;
        return LocalClockTime{local.tm_hour, local.tm_min, local.tm_sec};
    }
};
} // namespace

PlatformServices& DefaultPlatformServices()
{
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // reference.
    static WindowsPlatformServices services;
    return services;
}
