// Writes the compiled-effect binary (fx_2_0, tag 0xFEFF0901) that D3DXCreateEffect loads: the
// parameters with their defaults, the techniques, passes and states, and each pass's shaders
// with a constant table naming the parameters they read.
#pragma once

#include "tools/effect-compiler/EffectDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct EffectWriteResult
{
    std::optional<std::vector<uint8_t>> bytes;
    std::string error;
    int line = 0; // of the description line at fault
};

class EffectWriter
{
public:
    static constexpr uint32_t kTag = 0xFEFF0901;

    // shaderCode[i] is the assembled bytecode of description.shaders[i], without a constant
    // table (this writer adds it).
    static EffectWriteResult Write(const EffectDescription& description,
                                   const std::vector<std::vector<uint8_t>>& shaderCode);
};
