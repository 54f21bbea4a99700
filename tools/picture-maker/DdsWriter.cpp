/*
 * Builds a whole DDS file in memory: a 128-byte header followed by one uncompressed level of
 * texels. Both encoders check the input's size first, then describe their texel layout in a
 * PixelFormat that Header turns into bytes, and append the texels in the order the masks promise.
 * Unusable input yields an empty vector, so callers must test for that before using the result.
 */
#include "tools/picture-maker/DdsWriter.h"

#include <cstddef>

namespace
{
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
// The header's fields present: caps, height, width, pitch and pixel format.
constexpr uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;
// The pixel format holds du and dv bump offsets.
constexpr uint32_t kBumpDuDv = 0x80000;
constexpr uint32_t kTextureCaps = 0x1000;
constexpr uint32_t kBytesPerTexel = 2;
// The pixel format holds RGB with alpha.
constexpr uint32_t kRgbWithAlpha = 0x40 | 0x1;
constexpr uint32_t kArgbBytesPerTexel = 4;

struct PixelFormat
{
    uint32_t flags;
    uint32_t bitsPerTexel;
    uint32_t masks[4]; // red or du, green or dv, blue, alpha
};

void PutLE(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The fields must be written in exactly this order, as readers find them by offset: after the
// 4-byte magic come 31 values of 4 bytes, the 124 bytes that kHeaderSize states.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, const PixelFormat& format)
{
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutLE(out, kHeaderSize);
    PutLE(out, kHeaderFlags);
    PutLE(out, height);
    PutLE(out, width);
    // Bytes per row without padding: 512 texels of 16 bits give 1024.
    PutLE(out, width * (format.bitsPerTexel / 8)); // pitch
    PutLE(out, 0);                                 // depth
    PutLE(out, 0);                                 // mip levels
    for (int i = 0; i < 11; ++i)
        PutLE(out, 0);
    PutLE(out, kPixelFormatSize);
    PutLE(out, format.flags);
    PutLE(out, 0); // no FourCC
    PutLE(out, format.bitsPerTexel);
    for (uint32_t mask : format.masks)
        PutLE(out, mask);
    PutLE(out, kTextureCaps);
    for (int i = 0; i < 4; ++i)
        PutLE(out, 0);
    return out;
}
} // namespace

std::vector<uint8_t> DdsWriter::EncodeV8U8(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& texels)
{
    // Widening before the multiplication keeps a large size from wrapping at 32 bits where size_t
    // is wider.
    if (width == 0 || height == 0 ||
        texels.size() != static_cast<size_t>(width) * height * kBytesPerTexel)
        return {};
    std::vector<uint8_t> out = Header(width, height, {kBumpDuDv, 16, {0x00FF, 0xFF00, 0, 0}});
    out.insert(out.end(), texels.begin(), texels.end());
    return out;
}

std::vector<uint8_t> DdsWriter::EncodeArgb(const Picture& picture)
{
    if (picture.channels != 4 || picture.width == 0 || picture.height == 0 ||
        !picture.IsConsistent())
        return {};
    // The alpha mask takes the top byte and blue the lowest, so RGBA bytes 10, 20, 30, 40 are
    // stored as 30, 20, 10, 40.
    std::vector<uint8_t> out =
        Header(picture.width, picture.height,
               {kRgbWithAlpha, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}});
    // Each texel little-endian: blue, green, red, alpha.
    for (size_t i = 0; i < picture.pixels.size(); i += kArgbBytesPerTexel)
        out.insert(out.end(), {picture.pixels[i + 2], picture.pixels[i + 1], picture.pixels[i],
                               picture.pixels[i + 3]});
    return out;
}
