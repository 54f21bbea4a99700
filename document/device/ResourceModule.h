// Modules that documents name for their built-in resources (the authoring tool's
// "common_res.dll"), opened as data files so that no code of theirs runs.
#pragma once

#include "document/platform/Platform.h"

// The module of path, opened once per process and cached under its file name; null when it
// cannot be opened, which makes a resource lookup search the program's own resources.
HMODULE OpenResourceModule(const qvi_string& path);

// Resource ids are 16-bit: a larger value passed as a resource name would be taken for a
// pointer to a name string.
bool IsResourceId(int id);

// The bytes of a found, loaded and locked resource; they belong to the module.
struct LockedResource
{
    const void* bytes = nullptr;
    DWORD size = 0;
};

// Finds, loads and locks the resource of type and id in module (null: the program's own).
// False when any step fails or the id cannot name a resource.
bool LockModuleResource(HMODULE module, int id, const wchar_t* type, LockedResource& resource);
