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

void PutLE(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> DdsWriter::EncodeV8U8(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& texels)
{
    if (width == 0 || height == 0 ||
        texels.size() != static_cast<size_t>(width) * height * kBytesPerTexel)
        return {};
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutLE(out, kHeaderSize);
    PutLE(out, kHeaderFlags);
    PutLE(out, height);
    PutLE(out, width);
    PutLE(out, width * kBytesPerTexel); // pitch
    PutLE(out, 0);                      // depth
    PutLE(out, 0);                      // mip levels
    for (int i = 0; i < 11; ++i)
        PutLE(out, 0);
    PutLE(out, kPixelFormatSize);
    PutLE(out, kBumpDuDv);
    PutLE(out, 0);      // no FourCC
    PutLE(out, 16);     // bits per texel
    PutLE(out, 0x00FF); // du
    PutLE(out, 0xFF00); // dv
    PutLE(out, 0);
    PutLE(out, 0);
    PutLE(out, kTextureCaps);
    for (int i = 0; i < 4; ++i)
        PutLE(out, 0);
    out.insert(out.end(), texels.begin(), texels.end());
    return out;
}
