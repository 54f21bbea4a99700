/*
 * Turns bare effect and picture names into paths under directories fixed at compile time, and
 * loads effects and descriptions by reading the whole file into memory before handing it to D3DX
 * or the parser.
 */
#include "tests/effects/EffectFiles.h"
#include "tools/effect-compiler/EffectParser.h"

#include <fstream>
#include <iterator>

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::string EffectBinaryPath(const std::string& name)
{
    return std::string(QUORRIX_EFFECT_DIR) + "/" + name + ".fxo";
}

std::string EffectDescriptionPath(const std::string& name)
{
    return std::string(QUORRIX_EFFECT_SOURCE_DIR) + "/" + name + ".fx.txt";
}

std::string PicturePath(const std::string& fileName)
{
    return std::string(QUORRIX_PICTURE_DIR) + "/" + fileName;
}

std::optional<EffectDescription> LoadDescription(const std::string& name)
{
    // A missing file therefore reaches the parser as empty text, and the result is whatever the
    // parser makes of that.
    const std::vector<uint8_t> bytes = ReadWholeFile(EffectDescriptionPath(name));
    const std::string text(bytes.begin(), bytes.end());
    return EffectParser::Parse(text, EffectDescriptionPath(name)).description;
}

DX_ComPtr<ID3DXEffect> LoadEffect(IDirect3DDevice9* device, const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(EffectBinaryPath(name));
    DX_ComPtr<ID3DXEffect> effect;
    // A null device or an unread file ends here, before D3DX is called.
    if (!device || bytes.empty() ||
        FAILED(D3DXCreateEffect(device, bytes.data(), static_cast<UINT>(bytes.size()), nullptr,
                                nullptr, 0, nullptr, &effect, nullptr)))
        return {};
    return effect;
}
