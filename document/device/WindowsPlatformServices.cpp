// The Windows build's platform services: COM makes the GUIDs, the C library's file status gives
// the modification time.
#include "document/platform/PlatformServices.h"

#include <objbase.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace
{
class WindowsPlatformServices : public PlatformServices
{
public:
    bool NewGuid(GUID& guid) override { return SUCCEEDED(CoCreateGuid(&guid)); }

    std::optional<int64_t> FileModificationTime(const qvi_string& path) override
    {
        struct _stat64 status = {};
        if (path.empty() || _wstat64(AsWide(path), &status) != 0)
            return std::nullopt;
        return static_cast<int64_t>(status.st_mtime);
    }
};
} // namespace

PlatformServices& DefaultPlatformServices()
{
    static WindowsPlatformServices services;
    return services;
}
