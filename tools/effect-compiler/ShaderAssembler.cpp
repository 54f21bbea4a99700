/*
 * Passes a shader block's text to D3DXAssembleShader and copies the bytecode into a vector, so the
 * result does not depend on D3DX's buffers. A failure returns no code and a message that starts
 * with file and line.
 */
#include "tools/effect-compiler/ShaderAssembler.h"

#include "document/holders/ComPtr.h"

#include <windows.h>
#include <d3dx9.h>

namespace
{
std::string BufferText(ID3DXBuffer* buffer)
{
    if (!buffer || buffer->GetBufferSize() == 0)
        return "the assembler gave no reason";
    std::string text(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
    // Trims trailing zeros and line breaks, so "bad token\n\0" becomes "bad token" and can end a
    // one-line message.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

AssembleResult ShaderAssembler::Assemble(const EffectShader& shader, const std::string& fileName)
{
    DX_ComPtr<ID3DXBuffer> code;
    DX_ComPtr<ID3DXBuffer> errors;
    const HRESULT hr =
        D3DXAssembleShader(shader.assembly.c_str(), static_cast<UINT>(shader.assembly.size()),
                           nullptr, nullptr, 0, &code, &errors);
    // A success code without a buffer counts as failure too, since the code is dereferenced below.
    if (FAILED(hr) || !code)
    {
        return {std::nullopt, fileName + ":" + std::to_string(shader.assemblyLine) + ": shader '" +
                                  shader.name + "' does not assemble: " + BufferText(errors.Get())};
    }
    const auto* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
    return {std::vector<uint8_t>(bytes, bytes + code->GetBufferSize()), std::string()};
}
