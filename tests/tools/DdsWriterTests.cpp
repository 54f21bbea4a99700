// The DDS writer: the header fields a loader reads for a one-level V8U8 bump map and for an
// A8R8G8B8 picture, and the texels after them.
#include "tools/picture-maker/DdsWriter.h"

#include <gtest/gtest.h>

namespace
{
// Builds a little-endian word, so the bytes 0x44 0x44 0x53 0x20 give 0x20534444. Each byte widens
// to uint32_t first, as a shift by 24 could overflow a promoted int. The caller keeps offset + 3
// inside the bytes.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}
} // namespace

TEST(DdsWriter, WritesAV8U8BumpMapHeaderAndItsTexels)
{
    // Twelve bytes for 3 x 2 texels of two bytes; the values 200 to 211 all differ, so swapped
    // bytes show.
    std::vector<uint8_t> texels(3 * 2 * 2);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(200 + i);
    const std::vector<uint8_t> dds = DdsWriter::EncodeV8U8(3, 2, texels);
    // Four bytes of magic and the 124-byte header make 128; the offsets below count from the
    // magic.
    ASSERT_EQ(dds.size(), 128u + texels.size());
    EXPECT_EQ(Word(dds, 0), 0x20534444u) << "\"DDS \"";
    EXPECT_EQ(Word(dds, 4), 124u) << "header size";
    EXPECT_EQ(Word(dds, 12), 2u) << "height";
    EXPECT_EQ(Word(dds, 16), 3u) << "width";
    // 3 texels of 2 bytes, with no padding up to a multiple of four.
    EXPECT_EQ(Word(dds, 20), 6u) << "pitch";
    EXPECT_EQ(Word(dds, 76), 32u) << "pixel format size";
    EXPECT_EQ(Word(dds, 80), 0x80000u) << "du / dv bump offsets";
    EXPECT_EQ(Word(dds, 88), 16u) << "bits per texel";
    EXPECT_EQ(Word(dds, 92), 0x00FFu) << "du in the low byte";
    EXPECT_EQ(Word(dds, 96), 0xFF00u) << "dv in the high byte";
    EXPECT_EQ(Word(dds, 108), 0x1000u) << "a texture";
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), dds.begin() + 128));
}

TEST(DdsWriter, WritesAnRgbaPictureAsArgbTexels)
{
    Picture picture{2, 1, 4, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};
    const std::vector<uint8_t> dds = DdsWriter::EncodeArgb(picture);
    ASSERT_EQ(dds.size(), 128u + 8u);
    EXPECT_EQ(Word(dds, 12), 1u) << "height";
    EXPECT_EQ(Word(dds, 16), 2u) << "width";
    EXPECT_EQ(Word(dds, 20), 8u) << "pitch";
    EXPECT_EQ(Word(dds, 80), 0x41u) << "RGB with alpha";
    EXPECT_EQ(Word(dds, 88), 32u) << "bits per texel";
    EXPECT_EQ(Word(dds, 92), 0x00FF0000u) << "red";
    EXPECT_EQ(Word(dds, 96), 0x0000FF00u) << "green";
    EXPECT_EQ(Word(dds, 100), 0x000000FFu) << "blue";
    EXPECT_EQ(Word(dds, 104), 0xFF000000u) << "alpha";
    // Read as a little-endian word, so the bytes lie in the file as 0x33 0x22 0x11 0x44: blue,
    // green, red, alpha.
    EXPECT_EQ(Word(dds, 128), 0x44112233u) << "the first texel as ARGB";
    EXPECT_EQ(Word(dds, 132), 0x88556677u);
}

TEST(DdsWriter, RefusesTexelsThatDoNotFitTheSize)
{
    EXPECT_TRUE(DdsWriter::EncodeV8U8(3, 2, std::vector<uint8_t>(11)).empty());
    // No bytes are just what a width of 0 needs, so here the empty size itself is refused.
    EXPECT_TRUE(DdsWriter::EncodeV8U8(0, 2, {}).empty());
    EXPECT_TRUE(DdsWriter::EncodeArgb(Picture{2, 1, 4, std::vector<uint8_t>(7)}).empty());
    // Six bytes do fit 2 x 1 pixels of three channels, so the channel count is the reason to
    // refuse.
    EXPECT_TRUE(DdsWriter::EncodeArgb(Picture{2, 1, 3, std::vector<uint8_t>(6)}).empty())
        << "RGB without alpha";
}
