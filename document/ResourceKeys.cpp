/*
 * Takes link paths apart and orders the two kinds of table key. A link's order and equality use
 * the same two fields, so an ordered map and a direct comparison agree.
 */
#include "document/ResourceKeys.h"

#include "document/Blobs.h"

#include <tuple>

qvi_string LinkKey::Extension() const
{
    const auto dot = path.rfind(u'.');
    if (dot == qvi_string::npos)
        return {};
    qvi_string extension = path.substr(dot);
    for (qvi_char& c : extension)
    {
        // Only ASCII capitals are folded, whatever the locale: ".PNG" becomes ".png", while an
        // accented capital stays as it is.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<qvi_char>(c - u'A' + u'a');
    }
    return extension;
}

qvi_string LinkKey::FileName() const
{
    return ExtractFileName(path);
}

bool operator<(const LinkKey& a, const LinkKey& b)
{
    return std::tie(a.path, a.stamp) < std::tie(b.path, b.stamp);
}

bool operator==(const LinkKey& a, const LinkKey& b)
{
    return a.path == b.path && a.stamp == b.stamp;
}

bool RenderTextureKeyLess::operator()(const RenderTextureKey& a, const RenderTextureKey& b) const
{
    static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");
    return std::memcmp(&a.guid, &b.guid, sizeof(GUID)) < 0;
}
