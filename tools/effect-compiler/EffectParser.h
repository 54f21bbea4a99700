// Reads an effect description (the text format of tools/effect-compiler/README.md). The first
// fault ends the parse with a message "file:line: what is wrong" and no description.
#pragma once

#include "tools/effect-compiler/EffectDescription.h"

#include <optional>
#include <string>

struct EffectParseResult
{
    std::optional<EffectDescription> description;
    std::string error;
};

class EffectParser
{
public:
    static EffectParseResult Parse(const std::string& text, const std::string& fileName);
};
