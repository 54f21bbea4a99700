/*
 * Copies the scene document out of a program's resources, giving the caller bytes that do not
 * depend on the program staying mapped.
 */
#include "tools/scene-inspect/DocumentSource.h"

#include "document/platform/Platform.h"

#include <memory>

namespace
{
// Lets unique_ptr unmap the module on every return path; it skips the call for a null handle.
struct ModuleFree
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using OwnedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;
constexpr int kDocumentId = 107;
} // namespace

// The program is mapped as a data file: none of its code runs.
bool ReadProgramDocument(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    const OwnedModule module(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
    {
        error = "cannot open the program " + path;
        return false;
    }
    // Each step runs only if the one before it succeeded, so a missing, empty or unloadable
    // resource ends as null data and one shared error.
    HRSRC resource = FindResourceW(module.get(), MAKEINTRESOURCEW(kDocumentId), L"DDS");
    const DWORD size = resource ? SizeofResource(module.get(), resource) : 0;
    HGLOBAL loaded = size ? LoadResource(module.get(), resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
    {
        error = path + " holds no scene document (\"DDS\" 107)";
        return false;
    }
    const auto* first = static_cast<const uint8_t*>(data);
    // The data lies inside the mapped module, so it must be copied before the module is freed on
    // return.
    bytes.assign(first, first + size);
    return true;
}
