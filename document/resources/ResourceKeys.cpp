#include "document/resources/ResourceKeys.h"

bool RenderTextureKeyLess::operator()(const RenderTextureKey& a, const RenderTextureKey& b) const
{
    static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");
    return std::memcmp(&a.guid, &b.guid, sizeof(GUID)) < 0;
}
