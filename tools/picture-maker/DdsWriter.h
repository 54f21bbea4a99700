// Writes uncompressed DDS files, one level, as Direct3D's loaders read them: signed bump offsets
// (V8U8: du in the low byte, dv in the high byte of each 16-bit texel), the lake's wave bump map
// as a document stores it, and A8R8G8B8 colour, the objects' stored textures.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <vector>

class DdsWriter
{
public:
    // Empty when the texel count is not two bytes per pixel of the size.
    static std::vector<uint8_t> EncodeV8U8(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& texels);
    // Empty unless the picture is RGBA with as many pixels as its size says.
    static std::vector<uint8_t> EncodeArgb(const Picture& picture);
};
