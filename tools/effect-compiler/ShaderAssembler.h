// Windows only: turns a shader block's D3D9 assembly into bytecode with D3DX's assembler, which
// needs no device.
#pragma once

#include "tools/effect-compiler/EffectDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AssembleResult
{
    std::optional<std::vector<uint8_t>> code;
    std::string error; // "file:line: ..." at the shader's first assembly line
};

class ShaderAssembler
{
public:
    static AssembleResult Assemble(const EffectShader& shader, const std::string& fileName);
};
