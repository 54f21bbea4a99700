/*
 * Orders render texture keys and moves them to and from an archive, with the same field order in
 * both directions.
 */
#include "document/resources/ResourceKeys.h"

#include "document/archive/Archive.h"

#include <utility>

bool RenderTextureKeyLess::operator()(const RenderTextureKey& a, const RenderTextureKey& b) const
{
    static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");
    // Not numeric order: on a little-endian machine a first field of 0x100 (bytes 00 01 00 00)
    // sorts before 1 (bytes 01 00 00 00).
    return std::memcmp(&a.guid, &b.guid, sizeof(GUID)) < 0;
}

bool ReadRenderTextureKey(InArchive& archive, RenderTextureKey& key)
{
    RenderTextureKey read;
    if (!archive.ReadGuid(read.guid) || !archive->ReadWString(read.name) ||
        !archive->ReadBool(read.flag))
        return false;
    key = std::move(read);
    return true;
}

void WriteRenderTextureKey(OutArchive& archive, const RenderTextureKey& key)
{
    archive.WriteGuid(key.guid);
    archive->WriteWString(key.name);
    archive->WriteBool(key.flag);
}
