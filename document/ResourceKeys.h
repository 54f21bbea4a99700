// The keys of the document resource manager's tables: a file link's value (path and stamp) and
// the key of an object's render texture.
#pragma once

#include "document/Platform.h"

#include <cstdint>

// The value of a file link: a path (or a module's file name) and a stamp (a modification time
// or a resource id). Orders by path, code unit by code unit with a prefix first, then by the
// stamp as a signed number; equal path and stamp name the same entry in every table.
struct LinkKey
{
    qvi_string path;
    int64_t stamp = 0;

    // The text from the path's last '.' to the end, lower-cased; empty without a '.'.
    qvi_string Extension() const;
    // The text after the path's last backslash; empty without one.
    qvi_string FileName() const;
    // The resource id a module link names: the stamp's low 16 bits.
    int ResourceId() const { return static_cast<int>(static_cast<uint64_t>(stamp) & 0xFFFF); }
};

bool operator<(const LinkKey& a, const LinkKey& b);
bool operator==(const LinkKey& a, const LinkKey& b);

// The key under which the manager keeps an object's render texture. Only the GUID orders it:
// keys with the same GUID and another name or flag name the same entry.
struct RenderTextureKey
{
    GUID guid = {};
    qvi_string name;
    bool flag = true;
};

// The 16 GUID bytes compared as unsigned bytes in memory order.
struct RenderTextureKeyLess
{
    bool operator()(const RenderTextureKey& a, const RenderTextureKey& b) const;
};
