/*
 * Builds a shader's constant table and splices it into the assembled bytecode. Embed checks the
 * bytecode's shape and shader kind, has Build lay out the table, and inserts the result behind the
 * version token. Build fills separate buffers for constants, types and strings in one pass, which
 * works because the start of each section follows from the number of bindings alone.
 */
#include "tools/effect-compiler/ConstantTable.h"
#include "tools/effect-compiler/ByteWriter.h"

#include <algorithm>

namespace
{
constexpr uint32_t kCommentOpcode = 0xFFFE;
constexpr uint32_t kEndToken = 0x0000FFFF;
// Written low byte first, this gives the bytes C, T, A, B.
constexpr uint32_t kCtabFourCC = 0x42415443; // 'CTAB'
// These three sizes must match what Build writes: seven DWORDs of header, 20 bytes for each
// constant and 16 for each type. The offsets are computed from them before anything is written.
constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kConstantInfoSize = 20;
constexpr uint32_t kTypeInfoSize = 16;
constexpr uint32_t kMaxCommentDwords = 0x7FFF;
constexpr uint16_t kRegisterSetFloat4 = 2;
constexpr uint16_t kClassMatrixColumns = 3;
constexpr char kCreator[] = "Quorrix effect compiler";

// Puts the token together low byte first, whatever the host's byte order. The caller makes sure
// that the code holds index + 1 whole tokens.
uint32_t ReadToken(const std::vector<uint8_t>& code, size_t index)
{
    const size_t at = index * 4;
    return uint32_t(code[at]) | uint32_t(code[at + 1]) << 8 | uint32_t(code[at + 2]) << 16 |
           uint32_t(code[at + 3]) << 24;
}

// The high half tells the shader kind and the two low bytes the version: 0xFFFE0200 gives
// "vs_2_0", 0xFFFF0300 gives "ps_3_0".
std::string TargetName(uint32_t versionToken)
{
    const bool vertex = (versionToken >> 16) == 0xFFFE;
    return std::string(vertex ? "vs_" : "ps_") + std::to_string((versionToken >> 8) & 0xFF) + "_" +
           std::to_string(versionToken & 0xFF);
}

// Matrices are uploaded column by column (the class HLSL's default packing gives), so that
// 'm4x4 r, v, c0' computes the row vector v times the matrix as SetMatrix gave it.
uint16_t TableClass(const EffectParameter& parameter)
{
    return parameter.cls == EffectClass::MatrixRows ? kClassMatrixColumns
                                                    : static_cast<uint16_t>(parameter.cls);
}
} // namespace

std::vector<uint8_t> ConstantTable::Build(uint32_t versionToken, const EffectShader& shader,
                                          const EffectDescription& description)
{
    const auto count = static_cast<uint32_t>(shader.bindings.size());
    // Offsets count from the start of the payload, just after the 'CTAB' token. With two bindings
    // the types start at 28 + 2 x 20 = 68 and the strings at 68 + 2 x 16 = 100.
    const uint32_t typeInfoStart = kHeaderSize + count * kConstantInfoSize;
    uint32_t stringOffset = typeInfoStart + count * kTypeInfoSize;

    ByteWriter constants;
    ByteWriter types;
    ByteWriter strings;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ShaderBinding& binding = shader.bindings[i];
        // Each binding must name a declared parameter, since the result is dereferenced at once;
        // the parser's CheckBindings has established this for a parsed description.
        const EffectParameter& parameter = *description.FindParameter(binding.parameter);
        const uint32_t elements = std::max<uint32_t>(1, parameter.elements);
        constants.U32(stringOffset + strings.Size());
        constants.U16(kRegisterSetFloat4);
        constants.U16(static_cast<uint16_t>(binding.firstRegister));
        // The number of registers taken: a float4x4 array of 3 takes 4 x 3 = 12.
        constants.U16(static_cast<uint16_t>(parameter.RegistersPerElement() * elements));
        constants.U16(0);
        constants.U32(typeInfoStart + i * kTypeInfoSize);
        constants.U32(0); // no default value
        strings.CString(binding.parameter);

        types.U16(TableClass(parameter));
        types.U16(static_cast<uint16_t>(parameter.type));
        types.U16(static_cast<uint16_t>(parameter.rows));
        types.U16(static_cast<uint16_t>(parameter.columns));
        types.U16(static_cast<uint16_t>(elements));
        types.U16(0); // no struct members
        types.U32(0);
    }
    const uint32_t creatorOffset = stringOffset + strings.Size();
    strings.CString(kCreator);
    const uint32_t targetOffset = stringOffset + strings.Size();
    strings.CString(TargetName(versionToken));
    // The payload must be whole DWORDs, because the comment's length is counted in them.
    strings.PadTo4();

    ByteWriter payload;
    payload.U32(kHeaderSize);
    payload.U32(creatorOffset);
    payload.U32(versionToken);
    payload.U32(count);
    payload.U32(kHeaderSize);
    payload.U32(0); // flags
    payload.U32(targetOffset);
    payload.Raw(constants.Bytes().data(), constants.Size());
    payload.Raw(types.Bytes().data(), types.Size());
    payload.Raw(strings.Bytes().data(), strings.Size());

    ByteWriter comment;
    // The length goes into the token's high half. A payload of 120 bytes gives 1 + 30 = 31 DWORDs,
    // so the token is 0x001FFFFE.
    const uint32_t dwords = 1 + payload.Size() / 4; // the fourcc counts
    comment.U32(kCommentOpcode | (dwords << 16));
    comment.U32(kCtabFourCC);
    comment.Raw(payload.Bytes().data(), payload.Size());
    return comment.Take();
}

std::optional<std::vector<uint8_t>> ConstantTable::Embed(const std::vector<uint8_t>& bytecode,
                                                         const EffectShader& shader,
                                                         const EffectDescription& description,
                                                         std::string& error)
{
    // Two tokens are the least possible: the version and the end.
    if (bytecode.size() < 8 || bytecode.size() % 4 != 0)
    {
        error = "shader '" + shader.name + "': bytecode is not whole tokens";
        return std::nullopt;
    }
    const uint32_t version = ReadToken(bytecode, 0);
    const uint32_t wantedType = shader.kind == ShaderKind::Vertex ? 0xFFFE : 0xFFFF;
    if ((version >> 16) != wantedType)
    {
        error = "shader '" + shader.name + "' is declared as a " +
                (shader.kind == ShaderKind::Vertex ? "vertex" : "pixel") +
                " shader but its assembly is not";
        return std::nullopt;
    }
    if (ReadToken(bytecode, bytecode.size() / 4 - 1) != kEndToken)
    {
        error = "shader '" + shader.name + "': bytecode lacks its end token";
        return std::nullopt;
    }
    const std::vector<uint8_t> table = Build(version, shader, description);
    // The comment token itself is not counted, hence the minus one. The length field has 15 bits,
    // so a longer table could not be described.
    if (table.size() / 4 - 1 > kMaxCommentDwords)
    {
        error = "shader '" + shader.name + "': constant table too large";
        return std::nullopt;
    }
    // The version token has to stay first in the bytecode, so the table goes between it and the
    // instructions.
    std::vector<uint8_t> out(bytecode.begin(), bytecode.begin() + 4);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), bytecode.begin() + 4, bytecode.end());
    return out;
}
