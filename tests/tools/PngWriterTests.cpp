// The PNG writer against bytes made by another encoder (Python's zlib, level 0), its
// checksums against their published check values, and the built-in pictures' properties.
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The IDAT payload of a PNG with the chunk layout our writer uses (IHDR, one IDAT, IEND).
std::vector<uint8_t> IdatPayload(const std::vector<uint8_t>& png)
{
    const size_t idat = 8 + 12 + 13;
    const uint32_t length = BigEndian(png, idat);
    return std::vector<uint8_t>(png.begin() + idat + 8, png.begin() + idat + 8 + length);
}

// Undoes stored deflate blocks; anything else fails.
bool InflateStored(const std::vector<uint8_t>& zlib, std::vector<uint8_t>& out,
                   std::vector<size_t>& blockSizes)
{
    size_t at = 2;
    bool last = false;
    while (!last)
    {
        if (at + 5 > zlib.size() || (zlib[at] & 0x06) != 0)
            return false;
        last = (zlib[at] & 1) != 0;
        const size_t length = zlib[at + 1] | zlib[at + 2] << 8;
        const size_t inverse = zlib[at + 3] | zlib[at + 4] << 8;
        if ((length ^ inverse) != 0xFFFF || at + 5 + length > zlib.size())
            return false;
        out.insert(out.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
        blockSizes.push_back(length);
        at += 5 + length;
    }
    return at + 4 == zlib.size(); // then only the Adler-32
}
} // namespace

TEST(PngWriter, ChecksumsMatchTheirCheckValues)
{
    const std::string crcCheck = "123456789";
    EXPECT_EQ(PngWriter::Crc32(reinterpret_cast<const uint8_t*>(crcCheck.data()), crcCheck.size()),
              0xCBF43926u);
    const std::string adlerCheck = "Wikipedia";
    EXPECT_EQ(
        PngWriter::Adler32(reinterpret_cast<const uint8_t*>(adlerCheck.data()), adlerCheck.size()),
        0x11E60398u);
}

TEST(PngWriter, WritesWhatAnotherEncoderWrites)
{
    const Picture redBlue{2, 1, 3, {255, 0, 0, 0, 0, 255}};
    const std::vector<uint8_t> expected = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B,
        0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x07,
        0x00, 0xF8, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x07, 0x00, 0x01, 0xFF, 0x55,
        0x36, 0xBA, 0xC7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(PngWriter::Encode(redBlue), expected);
}

TEST(PngWriter, SplitsLargeScanlineDataIntoStoredBlocks)
{
    // 200 x 110 RGB: 110 rows of 1 + 600 bytes = 66110 bytes, one block of 65535 and the rest.
    Picture picture{200, 110, 3, {}};
    for (size_t i = 0; i < 200 * 110 * 3; ++i)
        picture.pixels.push_back(static_cast<uint8_t>(i * 7));
    const std::vector<uint8_t> png = PngWriter::Encode(picture);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png[8 + 8 + 9], 2) << "colour type RGB";
    std::vector<uint8_t> raw;
    std::vector<size_t> blocks;
    ASSERT_TRUE(InflateStored(IdatPayload(png), raw, blocks));
    EXPECT_EQ(blocks, (std::vector<size_t>{65535, 575}));
    ASSERT_EQ(raw.size(), 110u * 601u);
    for (size_t y = 0; y < 110; ++y)
    {
        EXPECT_EQ(raw[y * 601], 0) << "row " << y << " is unfiltered";
        EXPECT_TRUE(std::equal(raw.begin() + y * 601 + 1, raw.begin() + (y + 1) * 601,
                               picture.pixels.begin() + y * 600))
            << "row " << y;
    }
}

TEST(PngWriter, RefusesPicturesWhoseSizeDisagreesWithTheirPixels)
{
    const struct
    {
        const char* fault;
        Picture picture;
    } cases[] = {
        {"one pixel short", {2, 2, 1, {1, 2, 3}}},
        {"two channels", {1, 1, 2, {1, 2}}},
        {"zero width", {0, 1, 1, {}}},
        {"wider than any texture", {20000, 1, 1, std::vector<uint8_t>(20000)}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(PngWriter::Encode(c.picture).empty()) << c.fault;
}

TEST(BuiltinPictureDrawing, WavesAre512SquareTileAndSpanTheRange)
{
    const Picture waves = BuiltinPictures::Waves();
    ASSERT_EQ(waves.width, 512u);
    ASSERT_EQ(waves.height, 512u);
    ASSERT_EQ(waves.channels, 1u);
    const auto at = [&](uint32_t x, uint32_t y) { return int(waves.pixels[y * 512 + x]); };
    int widestStep = 0;
    for (uint32_t i = 0; i < 512; ++i)
    {
        for (uint32_t j = 1; j < 512; ++j)
            widestStep = std::max(
                {widestStep, std::abs(at(j, i) - at(j - 1, i)), std::abs(at(i, j) - at(i, j - 1))});
    }
    int widestSeam = 0;
    for (uint32_t i = 0; i < 512; ++i)
        widestSeam = std::max(
            {widestSeam, std::abs(at(0, i) - at(511, i)), std::abs(at(i, 0) - at(i, 511))});
    EXPECT_LE(widestSeam, widestStep) << "the wrap-round is no steeper than any step inside";
    const auto [low, high] = std::minmax_element(waves.pixels.begin(), waves.pixels.end());
    EXPECT_LT(*low, 40);
    EXPECT_GT(*high, 215);
}

TEST(BuiltinPictureDrawing, SplashIsAnRgbSquareBrightInTheMiddle)
{
    const Picture splash = BuiltinPictures::Splash();
    ASSERT_TRUE(splash.IsConsistent());
    EXPECT_EQ(splash.width, 256u);
    EXPECT_EQ(splash.height, 256u);
    EXPECT_EQ(splash.channels, 3u);
    const auto blue = [&](uint32_t x, uint32_t y) { return splash.pixels[(y * 256 + x) * 3 + 2]; };
    EXPECT_GT(blue(128, 128), 200) << "the orb's centre";
    EXPECT_LT(blue(2, 2), 80) << "the dark ground in a corner";
}
