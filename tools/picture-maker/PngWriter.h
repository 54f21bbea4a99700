// Writes 8-bit PNG files: grey, RGB or RGBA, each scanline filtered with the filter that suits
// it best and the whole deflated by zlib. Every PNG reader, D3DX's included, accepts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;       // 1 grey, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels; // rows top to bottom, channels interleaved

    bool IsConsistent() const;
};

// A channel's value, 0 to 1 (clamped), as the byte a picture stores.
uint8_t ChannelByte(double value);

class PngWriter
{
public:
    // Empty when the picture's size and pixel count disagree or its channel count is not 1, 3
    // or 4.
    static std::vector<uint8_t> Encode(const Picture& picture);
};
