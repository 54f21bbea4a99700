// The keys of the document resource manager's tables: a file link's value (FileLinkValue:
// path and stamp) and the key of an object's render texture.
#pragma once

#include "document/objects/FileLink.h"
#include "document/platform/Platform.h"

#include <cstdint>

class InArchive;
class OutArchive;

// The resource id that a module link names: the stamp's low 16 bits.
inline int ModuleResourceId(const FileLinkValue& link)
{
    return static_cast<int>(static_cast<uint64_t>(link.stamp) & 0xFFFF);
}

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

// A key's record: the GUID's text, the name (wstring), the flag (bool). False, and the key
// unchanged, when the record is cut short.
bool ReadRenderTextureKey(InArchive& archive, RenderTextureKey& key);
void WriteRenderTextureKey(OutArchive& archive, const RenderTextureKey& key);
