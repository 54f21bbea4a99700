// The constant table ('CTAB' comment) of a shader. D3DX binds effect parameters to shader
// registers only through it, and the assembler writes none, so the compiler adds one built from
// the shader block's 'constant' lines.
#pragma once

#include "tools/effect-compiler/EffectDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ConstantTable
{
public:
    // The bytecode with the table inserted right after its version token. Fails (with a reason
    // in error) when the bytecode is not whole tokens, lacks its end token, or is of the other
    // shader kind.
    static std::optional<std::vector<uint8_t>> Embed(const std::vector<uint8_t>& bytecode,
                                                     const EffectShader& shader,
                                                     const EffectDescription& description,
                                                     std::string& error);

    // The comment tokens alone (comment header, 'CTAB', payload), for the given version token.
    static std::vector<uint8_t> Build(uint32_t versionToken, const EffectShader& shader,
                                      const EffectDescription& description);
};
