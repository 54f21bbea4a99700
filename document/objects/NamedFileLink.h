// A named list of picture links, as one parameter: the pictures of a particle render block,
// with the name and the number the authoring tool keeps beside them.
#pragma once

#include "document/objects/FileLink.h"
#include "document/params/TypedParameter.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <vector>

struct QN_NamedFileLinkData
{
    qvi_string name;
    std::vector<QN_ImageFileLink> links;
    int32_t number = 0;
};

// Only the pictures count: two values whose link lists hold equal links in the same order are
// the same, whatever their names and numbers, so a change of name alone notifies nobody and an
// undo to it restores nothing.
inline bool ParamValuesEqual(const QN_NamedFileLinkData& a, const QN_NamedFileLinkData& b)
{
    return !(a.links != b.links);
}

using QN_NamedFileLink = MediaParamT<QN_NamedFileLinkData>;
