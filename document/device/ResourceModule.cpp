#include "document/device/ResourceModule.h"

#include <map>

namespace
{
// The file-name part of a path: after its last backslash, slash or drive colon.
qvi_string FileNamePart(const qvi_string& path)
{
    const auto separator = path.find_last_of(u"\\/:");
    return separator == qvi_string::npos ? path : path.substr(separator + 1);
}

std::map<qvi_string, HMODULE>& ModuleCache()
{
    static std::map<qvi_string, HMODULE> cache;
    return cache;
}
}

HMODULE OpenResourceModule(const qvi_string& path)
{
    auto& cache = ModuleCache();
    const qvi_string name = FileNamePart(path);
    const auto cached = cache.find(name);
    if (cached != cache.end())
        return cached->second;
    // A module that cannot be opened is remembered as null, so it is tried once per process.
    const HMODULE module =
        path.empty() ? nullptr
                     : LoadLibraryExW(AsWide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
    cache.emplace(name, module);
    return module;
}

bool IsResourceId(int id)
{
    return id >= 1 && id <= 0xFFFF;
}

bool LockModuleResource(HMODULE module, int id, const wchar_t* type, LockedResource& resource)
{
    if (!IsResourceId(id))
        return false;
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!info)
        return false;
    const DWORD size = SizeofResource(module, info);
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    resource = {bytes, size};
    return true;
}
