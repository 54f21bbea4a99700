// ResourceBlob::LoadFromModule: the platform's resource loader fills a blob from its module.
#include "document/archive/Blobs.h"

#include "document/device/ResourceModule.h"

#include <memory>
#include <type_traits>

namespace
{
struct ModuleRelease
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using OwnedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleRelease>;

const wchar_t kDdsType[] = L"DDS";
// RT_RCDATA in its wide form, whatever the UNICODE setting of the build.
const wchar_t* const kRcDataType = MAKEINTRESOURCEW(10);

// Copies the resource of type and id in module (null: the program's own) into blob.
bool CopyResource(HMODULE module, int id, const wchar_t* type, ResourceBlob& blob)
{
    LockedResource resource;
    if (!LockModuleResource(module, id, type, resource))
        return false;
    blob.SetBytes(resource.bytes, resource.size);
    return true;
}
}

bool ResourceBlob::LoadFromModule()
{
    if (!IsResourceId(m_resourceId))
        return false;
    const HMODULE module = OpenResourceModule(m_moduleName);
    if (CopyResource(module, m_resourceId, kDdsType, *this) ||
        CopyResource(module, m_resourceId, kRcDataType, *this))
        return true;
    if (m_moduleName.empty())
        return false;
    // The module opened afresh by its name; released again once the bytes are copied.
    const OwnedModule reopened(
        LoadLibraryExW(AsWide(m_moduleName), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return reopened && CopyResource(reopened.get(), m_resourceId, kDdsType, *this);
}
