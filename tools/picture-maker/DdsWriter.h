// Writes uncompressed DDS files of signed bump offsets (V8U8: du in the low byte, dv in the
// high byte of each 16-bit texel), one level, as Direct3D's loaders read them: the lake's wave
// bump map as a document stores it.
#pragma once

#include <cstdint>
#include <vector>

class DdsWriter
{
public:
    // Empty when the texel count is not two bytes per pixel of the size.
    static std::vector<uint8_t> EncodeV8U8(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& texels);
};
