// The PNG writer: its header and end chunks against bytes made by another encoder, every
// picture read back exactly through zlib and the format's own reconstruction of filtered
// scanlines, smooth pictures compressed; and the built-in pictures' properties.
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace
{
// PNG stores its numbers with the most significant byte first: 00 00 00 0D reads as 13. The bytes
// are widened to unsigned before shifting, because a byte of 128 or more moved up by 24 bits would
// not fit a signed int. The caller makes sure that four bytes are there.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// What Decode found. The result counts as good only once the last check has passed; an early
// return leaves ok false and the reason in fault. The pixels hold no filter bytes, so they compare
// directly with a Picture's.
struct DecodedPng
{
    bool ok = false;
    std::string fault;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 0;
    std::vector<uint8_t> pixels;
};

// The scanlines' filters undone, as a reader of the format does it.
bool Unfilter(std::vector<uint8_t>& raw, size_t rowBytes, size_t pixelBytes, size_t rows,
              std::vector<uint8_t>& pixels)
{
    // Sized before the loop because the rows are written in place and then read again as the
    // neighbours of later bytes.
    pixels.assign(rowBytes * rows, 0);
    for (size_t y = 0; y < rows; ++y)
    {
        // Each stored row begins with its filter type, so rows lie rowBytes + 1 apart: 38 bytes
        // for a grey picture 37 wide.
        const uint8_t type = raw[y * (rowBytes + 1)];
        const uint8_t* in = &raw[y * (rowBytes + 1) + 1];
        uint8_t* out = &pixels[y * rowBytes];
        // Points into the reconstructed output, not the filtered input, so the rows have to be
        // processed from top to bottom. The first row has none above it.
        const uint8_t* above = y > 0 ? out - rowBytes : nullptr;
        for (size_t i = 0; i < rowBytes; ++i)
        {
            // The left neighbour is a whole pixel back, so that red is predicted from red.
            // Neighbours outside the picture count as zero, here and in the two lines below.
            const int a = i >= pixelBytes ? out[i - pixelBytes] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= pixelBytes ? above[i - pixelBytes] : 0;
            const int p = a + b - c;
            // The Paeth filter picks the neighbour closest to a + b - c, and ties go to left, then
            // above, then upper left. With a = 50, b = 60 and c = 50 the estimate is 60, the
            // distances are 10, 0 and 10, and b is chosen.
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            // Indexed by the filter type: none, left, above, average, Paeth. The average is formed
            // in int, so 200 and 100 give 150 and the sum does not wrap at 256. Types above 4 are
            // turned away before the array is read.
            const int predictions[] = {0, a, b, (a + b) / 2, paeth};
            if (type > 4)
                return false;
            // The cast wraps modulo 256, as the format requires: a stored 250 with a prediction of
            // 10 gives 4.
            out[i] = static_cast<uint8_t>(in[i] + predictions[type]);
        }
    }
    return true;
}

// Walks the chunks from the signature to IEND, checking each CRC and gathering the image data,
// then inflates that data and undoes the filters. Problems end up in fault and not in a test
// failure, so the calling test can name the picture concerned.
DecodedPng Decode(const std::vector<uint8_t>& png)
{
    DecodedPng decoded;
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin()))
    {
        decoded.fault = "no signature";
        return decoded;
    }
    // A PNG may split its image data over several IDAT chunks, which form a single zlib stream.
    // They are joined here and inflated once after the walk.
    std::vector<uint8_t> data;
    size_t at = 8;
    bool ended = false;
    // Twelve bytes are the smallest chunk: length, type and CRC at four bytes each, with an empty
    // body.
    while (!ended && at + 12 <= png.size())
    {
        const uint32_t length = BigEndian(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (at + 12 + length > png.size())
            break;
        // The CRC covers the four type bytes and the body but not the length field, hence the
        // start at + 4 and the size length + 4.
        const uLong crc = crc32(0L, &png[at + 4], length + 4);
        if (BigEndian(png, at + 8 + length) != crc)
        {
            decoded.fault = "bad CRC in " + type;
            return decoded;
        }
        const uint8_t* body = &png[at + 8];
        if (type == "IHDR")
        {
            decoded.width = BigEndian(png, at + 8);
            decoded.height = BigEndian(png, at + 12);
            // The header body holds four bytes of width, four of height and one of bit depth,
            // which puts the colour type at offset 9.
            decoded.colourType = body[9];
        }
        else if (type == "IDAT")
            data.insert(data.end(), body, body + length);
        // Set before moving on, so that after IEND the position stands just behind its CRC and can
        // be compared with the end of the file.
        ended = type == "IEND";
        at += 12 + length;
    }
    // Colour type 0 is grey and 2 is RGB; anything else is taken as the four bytes of RGBA. The
    // test compares the type itself separately.
    const size_t pixelBytes = decoded.colourType == 0 ? 1 : decoded.colourType == 2 ? 3 : 4;
    const size_t rowBytes = decoded.width * pixelBytes;
    // One extra byte per row for the filter type: a 300 x 120 RGB picture needs 901 * 120 = 108120
    // bytes.
    std::vector<uint8_t> raw((rowBytes + 1) * decoded.height);
    // Goes into uncompress as the room available and comes back as the bytes written. Data that is
    // too long fails the call, and data that is too short shows up in the size comparison.
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Catches a walk that broke off early as well as bytes left over behind IEND. It comes first
    // because inflating makes sense only for a complete file.
    if (!ended || at != png.size())
        decoded.fault = "no end chunk at the end";
    else if (uncompress(raw.data(), &rawSize, data.data(), static_cast<uLong>(data.size())) !=
                 Z_OK ||
             rawSize != raw.size())
        decoded.fault = "the image data does not inflate to its scanlines";
    else if (!Unfilter(raw, rowBytes, pixelBytes, decoded.height, decoded.pixels))
        decoded.fault = "an unknown filter type";
    decoded.ok = decoded.fault.empty();
    return decoded;
}

// Builds a picture by asking the shade function for each byte, rows outermost and channels
// innermost, which is the interleaved order that ChannelAt indexes.
Picture Drawn(uint32_t width, uint32_t height, uint32_t channels,
              uint8_t (*shade)(uint32_t, uint32_t, uint32_t))
{
    Picture picture{width, height, channels, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t k = 0; k < channels; ++k)
                picture.pixels.push_back(shade(x, y, k));
    return picture;
}

// Wraps at 256, so x = 200 and y = 50 give 300 - 256 = 44. Modulo 256 the step stays 1 to the
// right and 2 downwards even across the wrap, which is what the scanline filters can exploit.
uint8_t Gradient(uint32_t x, uint32_t y, uint32_t k)
{
    return static_cast<uint8_t>(x + 2 * y + 40 * k);
}

// Hashes the coordinates with wrapping unsigned arithmetic, so the bytes look random yet are the
// same in each run, and a failure can be repeated.
uint8_t Noise(uint32_t x, uint32_t y, uint32_t k)
{
    uint32_t h = x * 374761393u + y * 668265263u + k * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>(h >> 24);
}

// The picture's pixels match its size, and the size is the one given.
::testing::AssertionResult HasShape(const Picture& picture, uint32_t width, uint32_t height,
                                    uint32_t channels)
{
    if (!picture.IsConsistent())
        return ::testing::AssertionFailure() << "its pixels do not match its size";
    if (picture.width != width || picture.height != height || picture.channels != channels)
        return ::testing::AssertionFailure()
               << "it is " << picture.width << " x " << picture.height << " x " << picture.channels;
    return ::testing::AssertionSuccess();
}

// Works for different channel counts because the stride comes from the picture. The int result
// lets callers subtract two values without wrapping.
int ChannelAt(const Picture& picture, uint32_t x, uint32_t y, uint32_t channel)
{
    return picture.pixels[(size_t(y) * picture.width + x) * picture.channels + channel];
}

// Index 3 exists only in four-channel pictures, so the tests assert the shape before they come
// here.
int AlphaAt(const Picture& picture, uint32_t x, uint32_t y)
{
    return ChannelAt(picture, x, y, 3);
}

// The largest difference of a channel between neighbours inside the picture, and across its
// wrap-round (the last column to the first, and, when rows wrap too, the last row to the first).
struct Steps
{
    int inside = 0;
    int seam = 0;
};

// Gives the tiling tests a measure that adapts to the picture: a seam counts as invisible when it
// is no steeper than the steepest step inside. Without rowsWrap the vertical steps are left out of
// both figures, so a steep rise from top to bottom cannot loosen the limit for the side seam.
Steps ChannelSteps(const Picture& picture, uint32_t channel, bool rowsWrap)
{
    const uint32_t w = picture.width, h = picture.height;
    const auto at = [&](uint32_t x, uint32_t y) { return ChannelAt(picture, x, y, channel); };
    Steps steps;
    for (uint32_t y = 0; y < h; ++y)
    {
        for (uint32_t x = 1; x < w; ++x)
            steps.inside = std::max(steps.inside, std::abs(at(x, y) - at(x - 1, y)));
        steps.seam = std::max(steps.seam, std::abs(at(0, y) - at(w - 1, y)));
    }
    // The flag sits in the loop condition, so the loop does not run at all when the rows do not
    // wrap.
    for (uint32_t x = 0; x < w && rowsWrap; ++x)
    {
        for (uint32_t y = 1; y < h; ++y)
            steps.inside = std::max(steps.inside, std::abs(at(x, y) - at(x, y - 1)));
        steps.seam = std::max(steps.seam, std::abs(at(x, 0) - at(x, h - 1)));
    }
    return steps;
}
} // namespace

TEST(PngWriter, HeaderAndEndAreThoseOfAnotherEncoder)
{
    // From Python's zlib-based encoder for a red and a blue pixel: the signature and IHDR, then
    // (at the end) IEND.
    const std::vector<uint8_t> start = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00,
                                        0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
                                        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00,
                                        0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD};
    const std::vector<uint8_t> end = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                                      0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Two pixels in one row with three channels, red and then blue, to match the header bytes
    // above.
    const std::vector<uint8_t> png = PngWriter::Encode({2, 1, 3, {255, 0, 0, 0, 0, 255}});
    // Stops the test on a short or empty result, which the two comparisons below would otherwise
    // read past.
    ASSERT_GT(png.size(), start.size() + end.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), png.begin()));
    // The last twelve bytes are the whole end chunk: a zero length, the type and the CRC.
    EXPECT_TRUE(std::equal(end.begin(), end.end(), png.end() - 12));
}

TEST(PngWriter, EveryPictureReadsBackExactly)
{
    // The cases cover the three colour types read by Decode and both extremes for the filters. The
    // 300 x 120 RGB one holds 108000 bytes, well beyond deflate's 32768-byte window, so matches
    // cannot reach back to its start.
    const struct
    {
        const char* fault;
        Picture picture;
        uint8_t colourType;
    } cases[] = {
        {"a grey gradient", Drawn(37, 5, 1, Gradient), 0},
        {"an RGB gradient wider than one deflate window", Drawn(300, 120, 3, Gradient), 2},
        {"RGB noise, which no filter predicts", Drawn(64, 9, 3, Noise), 2},
        {"RGBA noise", Drawn(13, 11, 4, Noise), 6},
        {"a single pixel", Drawn(1, 1, 4, Noise), 6},
    };
    for (const auto& c : cases)
    {
        // The decoder shares no code with the writer beyond what zlib provides, so an error in
        // filtering or chunk layout does not cancel itself out.
        const DecodedPng decoded = Decode(PngWriter::Encode(c.picture));
        ASSERT_TRUE(decoded.ok) << c.fault << ": " << decoded.fault;
        EXPECT_EQ(decoded.width, c.picture.width) << c.fault;
        EXPECT_EQ(decoded.height, c.picture.height) << c.fault;
        EXPECT_EQ(decoded.colourType, c.colourType) << c.fault;
        EXPECT_EQ(decoded.pixels, c.picture.pixels) << c.fault;
    }
}

// The pictures of the demo document and the program are smooth: stored unfiltered they would
// keep their whole size.
TEST(PngWriter, SmoothPicturesShrinkToAFractionOfTheirPixels)
{
    const Picture gradient = Drawn(256, 256, 3, Gradient);
    const size_t pngSize = PngWriter::Encode(gradient).size();
    // The pixels take 256 * 256 * 3 = 196608 bytes, so the file has to stay below 9830.
    EXPECT_LT(pngSize, gradient.pixels.size() / 20) << pngSize << " bytes";
}

TEST(PngWriter, RefusesPicturesWhoseSizeDisagreesWithTheirPixels)
{
    // Each case breaks a single rule. The two-channel and the 20000-wide picture carry exactly as
    // many bytes as their sizes ask for, so they are refused for the channel count and the width
    // alone. An empty vector is how Encode reports a refusal.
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
    ASSERT_TRUE(HasShape(waves, 512, 512, 1));
    const Steps steps = ChannelSteps(waves, 0, true);
    EXPECT_LE(steps.seam, steps.inside) << "the wrap-round is no steeper than any step inside";
    const auto [low, high] = std::minmax_element(waves.pixels.begin(), waves.pixels.end());
    EXPECT_LT(*low, 40);
    EXPECT_GT(*high, 215);
}

// The water's bump picture holds the slopes of the lake's wave heights: where the heights rise
// to the right red is above 128, where they rise downwards green is; the steepest slope takes
// the whole byte range, blue is 255 throughout, and the slopes tile like the heights.
TEST(BuiltinPictureDrawing, WaterBumpHoldsTheSlopesOfTheWaveHeights)
{
    const Picture bump = BuiltinPictures::WaterBump();
    ASSERT_TRUE(HasShape(bump, 256, 256, 3));
    const Picture waves = BuiltinPictures::Waves(); // the same heights at twice the side
    ASSERT_TRUE(HasShape(waves, 512, 512, 1));
    // Wraps both coordinates, so slopes at the border are measured across the seam.
    const auto height = [&](uint32_t x, uint32_t y) {
        return ChannelAt(waves, x % 512, y % 512, 0);
    };
    int agreeing = 0, compared = 0, lowest = 255, highest = 0;
    for (uint32_t y = 0; y < 256; ++y)
    {
        for (uint32_t x = 0; x < 256; ++x)
        {
            ASSERT_EQ(ChannelAt(bump, x, y, 2), 255) << x << ", " << y;
            // Bump column x lies at wave column 2x, and the slope is taken between 2x + 2 and 2x -
            // 2. The latter is written as 2x + 510, the same modulo 512, because the unsigned 2x -
            // 2 would wrap far out of range at x = 0, where columns 2 and 510 are read.
            const int alongX = height(2 * x + 2, 2 * y) - height(2 * x + 510, 2 * y);
            const int alongY = height(2 * x, 2 * y + 2) - height(2 * x, 2 * y + 510);
            // Red is paired with the slope along x and green with the slope along y, so one body
            // checks both.
            for (const auto& [rise, value] : {std::pair{alongX, ChannelAt(bump, x, y, 0)},
                                              std::pair{alongY, ChannelAt(bump, x, y, 1)}})
            {
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
                if (std::abs(rise) < 8)
                    continue; // too flat for the byte heights to tell the sign
                ++compared;
                // Adds 1 when the signs match: a rise of 12 with a byte of 140 counts, a rise of
                // 12 with 120 does not.
                agreeing += (rise > 0) == (value > 128);
            }
        }
    }
    // Guards the equality below, which would also hold if nearly all slopes had been skipped as
    // too flat.
    ASSERT_GT(compared, 10000);
    EXPECT_EQ(agreeing, compared) << "a slope's sign differs from the heights'";
    // Around the neutral 128 the extremes are 128 - 127 = 1 and 128 + 127 = 255. Which one is
    // reached depends on the sign of the steepest slope, so either will do.
    EXPECT_TRUE(lowest == 1 || highest == 255) << "the steepest slope takes a whole half range";
    EXPECT_LE(lowest, 10);
    EXPECT_GE(highest, 245);
}

TEST(BuiltinPictureDrawing, SplashIsAnRgbSquareBrightInTheMiddle)
{
    const Picture splash = BuiltinPictures::Splash();
    ASSERT_TRUE(HasShape(splash, 256, 256, 3));
    EXPECT_GT(ChannelAt(splash, 128, 128, 2), 200) << "the orb's blue centre";
    EXPECT_LT(ChannelAt(splash, 2, 2, 2), 80) << "the dark ground in a corner";
}

TEST(BuiltinPictureDrawing, TheFlameBumpMapTilesAroundTheMiddle)
{
    const Picture bump = BuiltinPictures::FlameBumpMap();
    ASSERT_TRUE(HasShape(bump, 256, 256, 3));
    // Only red and green are examined; the third channel is left unchecked.
    for (uint32_t channel : {0u, 1u})
    {
        const Steps steps = ChannelSteps(bump, channel, true);
        EXPECT_LE(steps.seam, steps.inside) << "channel " << channel << " has a seam";
        double sum = 0;
        int low = 255, high = 0;
        // Starts at the channel's own offset and moves by three bytes, so it visits that channel
        // once per pixel.
        for (size_t i = channel; i < bump.pixels.size(); i += 3)
        {
            sum += bump.pixels[i];
            low = std::min(low, int(bump.pixels[i]));
            high = std::max(high, int(bump.pixels[i]));
        }
        // The bytes average out near 128, so the offsets they stand for do not pull the picture to
        // one side. The sum is divided by the 65536 pixels.
        EXPECT_NEAR(sum / (256.0 * 256.0), 128.0, 2.0) << "channel " << channel << " drifts";
        EXPECT_LT(low, 60) << "channel " << channel << " offsets too little";
        EXPECT_GT(high, 196) << "channel " << channel << " offsets too little";
    }
}

TEST(BuiltinPictureDrawing, TheFlameTonguesRiseFromAnOpaqueRootAndTileAcross)
{
    const Picture flame = BuiltinPictures::FlameTongues();
    ASSERT_TRUE(HasShape(flame, 256, 256, 4));
    for (uint32_t x = 0; x < 256; ++x)
    {
        ASSERT_EQ(AlphaAt(flame, x, 255), 255) << "the bottom row is not opaque at " << x;
        ASSERT_EQ(AlphaAt(flame, x, 0), 0) << "the top row is not clear at " << x;
        // The fire reads its heat from the red: hot at the roots, none where it is clear.
        ASSERT_GE(ChannelAt(flame, x, 255, 0), 240) << "the root is not hot at " << x;
        ASSERT_EQ(ChannelAt(flame, x, 0, 0), 0) << "the clear top burns at " << x;
    }
    for (uint32_t channel : {0u, 1u, 2u, 3u})
    {
        // Rows are not wrapped because the opaque root and the clear top are meant to differ; only
        // the left and right edges have to join.
        const Steps steps = ChannelSteps(flame, channel, false);
        EXPECT_LE(steps.seam, steps.inside) << "channel " << channel << " has a seam across";
    }
}

// 32 strips of 30 rows: a glyph white on clear in each, every glyph its own, none touching the
// strip's edge (the rain's linear filter would bleed it into the neighbours).
TEST(BuiltinPictureDrawing, TheGlyphSheetHoldsOneGlyphPerStrip)
{
    const Picture sheet = BuiltinPictures::GlyphSheet();
    ASSERT_TRUE(HasShape(sheet, 32, 960, 4));
    // The sheet's proportions lead to the same number: 960 / 32 + 2 = 32.
    EXPECT_EQ(BuiltinPictures::kGlyphCount, 32u) << "height / width + 2";
    const uint32_t strip = 960 / 32;
    // A set keeps equal alpha patterns only once, so its final size equals the number of glyphs
    // only if no two are alike.
    std::set<std::vector<uint8_t>> distinct;
    for (uint32_t glyph = 0; glyph < 32; ++glyph)
    {
        std::vector<uint8_t> alphas;
        int lit = 0;
        for (uint32_t y = glyph * strip; y < (glyph + 1) * strip; ++y)
        {
            for (uint32_t x = 0; x < 32; ++x)
            {
                const uint8_t* p = &sheet.pixels[(size_t(y) * 32 + x) * 4];
                alphas.push_back(p[3]);
                // Alpha is either fully clear or fully opaque, with no soft edge, so the lit
                // pixels can be counted without a threshold.
                ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "glyph " << glyph;
                if (p[3] == 0)
                    continue;
                ++lit;
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "glyph " << glyph;
                // The row within the glyph's own strip: for glyph 3, which starts at row 90, y =
                // 95 gives 5. Rows 0 and 29 must stay clear.
                const uint32_t inStrip = y - glyph * strip;
                EXPECT_TRUE(inStrip > 0 && inStrip < strip - 1 && x > 0 && x < 31)
                    << "glyph " << glyph << " touches its strip's edge";
            }
        }
        EXPECT_GT(lit, 40) << "glyph " << glyph << " is nearly empty";
        distinct.insert(alphas);
    }
    EXPECT_EQ(distinct.size(), 32u) << "two glyphs are the same";
}

// The overlays lie over the 512 x 512 ball quad: the highlight along the upper left of the
// ball, the rim shading deepening outwards; both clear outside the ball's radius of 254.
TEST(BuiltinPictureDrawing, TheGlassOverlaysStayInsideTheBall)
{
    const Picture highlight = BuiltinPictures::GlassHighlight();
    const Picture rim = BuiltinPictures::GlassRim();
    for (const Picture* overlay : {&highlight, &rim})
    {
        ASSERT_TRUE(HasShape(*overlay, 512, 512, 4));
        // Sampling each third row and column keeps the two 512 x 512 pictures quick to check while
        // still crossing the whole border.
        for (uint32_t y = 0; y < 512; y += 3)
        {
            for (uint32_t x = 0; x < 512; x += 3)
            {
                // Measures from the pixel's centre to the ball's centre at (256, 256). Pixel (0,
                // 256) is about 255.5 away and so must be clear.
                if (std::hypot(x + 0.5 - 256.0, y + 0.5 - 256.0) > 254.0)
                    ASSERT_EQ(AlphaAt(*overlay, x, y), 0)
                        << "outside the ball at " << x << ", " << y;
            }
        }
    }
    // Along the diagonal from the upper-left rim to the centre, the highlight is brightest
    // near the rim and gone at the centre and beyond it.
    EXPECT_GT(AlphaAt(highlight, 90, 90), 100);
    EXPECT_EQ(AlphaAt(highlight, 256, 256), 0);
    EXPECT_EQ(AlphaAt(highlight, 420, 420), 0);
    EXPECT_LT(AlphaAt(rim, 256, 256), 5);
    // Row 8 is 247.5 above the centre, just inside the radius of 254, and row 128 is 127.5 above
    // it, about halfway out.
    EXPECT_GT(AlphaAt(rim, 256, 8), AlphaAt(rim, 256, 128));
    EXPECT_GT(AlphaAt(rim, 256, 8), 150);
}

TEST(BuiltinPictureDrawing, TheStandIsHollowedWhereTheBallSits)
{
    const Picture stand = BuiltinPictures::GlassStand();
    ASSERT_TRUE(HasShape(stand, 512, 206, 4));
    // The samples outline the shape: clear in the hollow at the top centre, solid below it, solid
    // again beside the hollow at the top, and clear to the left of the pedestal.
    EXPECT_EQ(AlphaAt(stand, 256, 2), 0) << "the ball's place at the top centre";
    EXPECT_EQ(AlphaAt(stand, 256, 150), 255);
    EXPECT_EQ(AlphaAt(stand, 50, 4), 255) << "the pedestal's top corner";
    EXPECT_EQ(AlphaAt(stand, 2, 100), 0) << "beside the pedestal";
    EXPECT_EQ(AlphaAt(stand, 256, 205), 255);
}

TEST(BuiltinPictureDrawing, NoiseIsGreyTilesBothWaysAndVaries)
{
    const Picture noise = BuiltinPictures::Noise();
    ASSERT_TRUE(noise.IsConsistent());
    ASSERT_EQ(noise.channels, 1u);
    // Only squareness is required, so the side length may change without touching this test.
    ASSERT_EQ(noise.height, noise.width);
    const Steps steps = ChannelSteps(noise, 0, true);
    EXPECT_LE(steps.seam, steps.inside) << "the wrap-round is no steeper than any step inside";
    const auto [low, high] = std::minmax_element(noise.pixels.begin(), noise.pixels.end());
    // A uniform grey would pass the seam check with zero steps, so the spread of values is tested
    // as well.
    EXPECT_GT(*high - *low, 100) << "noise that hardly varies bends nothing";
}

TEST(BuiltinPictureDrawing, FlamesRiseFromABrightBottomAndTileAcross)
{
    const Picture flames = BuiltinPictures::Flames();
    ASSERT_TRUE(flames.IsConsistent());
    ASSERT_EQ(flames.channels, 1u);
    // Each starts at the opposite extreme and keeps the worst case: the darkest pixel of the
    // bottom row and the brightest of the top row. One bad column is enough to fail.
    int bottom = 255, top = 0;
    for (uint32_t x = 0; x < flames.width; ++x)
    {
        bottom = std::min(bottom, ChannelAt(flames, x, flames.height - 1, 0));
        top = std::max(top, ChannelAt(flames, x, 0, 0));
    }
    EXPECT_GT(bottom, 200) << "the bottom row burns across the whole width";
    EXPECT_LT(top, 20) << "the tongues end below the top row";
    // Left and right only, since the bright bottom row and the dark top row could not join.
    const Steps steps = ChannelSteps(flames, 0, false);
    EXPECT_LE(steps.seam, steps.inside) << "the left and right edges join";
}

TEST(BuiltinPictureDrawing, CloudsArePuffsInAClearSkyAndTileBothWays)
{
    const Picture clouds = BuiltinPictures::Clouds();
    ASSERT_TRUE(clouds.IsConsistent());
    ASSERT_EQ(clouds.channels, 1u);
    ASSERT_EQ(clouds.height, clouds.width);
    const Steps steps = ChannelSteps(clouds, 0, true);
    EXPECT_LE(steps.seam, steps.inside) << "the wrap-round is no steeper than any step inside";
    // Count the pixels at the two ends of the range; those in between form the soft edges.
    size_t clear = 0, whole = 0;
    for (const uint8_t grey : clouds.pixels)
    {
        clear += grey == 0 ? 1 : 0;
        whole += grey == 255 ? 1 : 0;
    }
    const size_t count = clouds.pixels.size();
    EXPECT_GT(clear, count / 10) << "too little clear sky between the clouds";
    EXPECT_GT(whole, count / 20) << "no cloud is dense anywhere";
    // Leaves more than a tenth of the pixels for the greys between 0 and 255. With the two bounds
    // above, clear sky, dense cloud and soft edge each get a minimum share.
    EXPECT_LT(clear + whole, count * 9 / 10) << "clouds without soft edges";
}
