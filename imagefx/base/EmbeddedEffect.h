// Reading an image effect that another class embeds in its record (a special layer's own
// effect): the effect's whole record, read without the class registry.
#pragma once

#include "document/archive/Archive.h"

#include <memory>

// The class name and the version, then a new default Effect reads its fields with that version.
// The name is not compared: the embedding record says what follows. Null when the stream fails.
template <class Effect>
std::unique_ptr<Effect> ReadEmbeddedEffect(InArchive& archive)
{
    qvi_string className;
    int version = 0;
    auto effect = std::make_unique<Effect>();
    if (!archive.ReadRecordHeader(className, version) || !effect->Read(archive, version))
        return nullptr;
    return effect;
}
