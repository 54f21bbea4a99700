// The static sprites' pictures: RGBA shapes on a clear ground, standing where their sprites
// expect them.
#include "tools/picture-maker/StaticSpritePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The picture must have four channels and the spot must lie inside it, as nothing is checked here.
// Returning int lets callers add up and compare the values freely.
int Alpha(const Picture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels[(size_t(y) * picture.width + x) * 4 + 3];
}

// How many pixels of the row show at all.
int Shown(const Picture& picture, uint32_t y, uint32_t from, uint32_t to)
{
    // Counts from the first column up to but not including the last. The limit of 16 leaves out
    // the faintest pixels of a soft edge.
    int shown = 0;
    for (uint32_t x = from; x < to; ++x)
        shown += Alpha(picture, x, y) > 16 ? 1 : 0;
    return shown;
}
} // namespace

TEST(StaticSpritePictures, EachIsRgbaOfItsSizeClearAtItsTopCorners)
{
    // The spark strip lays its frames side by side: 4 frames of 64 pixels make it 256 wide and 64
    // high.
    const struct
    {
        const char* what;
        Picture picture;
        uint32_t width, height;
    } cases[] = {
        {"the lamp", Lamp(64), 64, 64},
        {"the flower", Flower(64, 128), 64, 128},
        {"the grass blade", GrassBlade(32, 128), 32, 128},
        {"the spark strip", SparkStrip(64, 4), 256, 64},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.picture.IsConsistent()) << c.what;
        EXPECT_EQ(c.picture.channels, 4u) << c.what;
        EXPECT_EQ(c.picture.width, c.width) << c.what;
        EXPECT_EQ(c.picture.height, c.height) << c.what;
        EXPECT_LT(Alpha(c.picture, 0, 0), 8) << c.what;
        EXPECT_LT(Alpha(c.picture, c.width - 1, 0), 8) << c.what;
    }
}

TEST(StaticSpritePictures, TheFlowerAndTheBladeStandOnTheBottomEdge)
{
    const Picture flower = Flower(64, 128);
    EXPECT_GT(Shown(flower, 127, 0, 64), 0) << "the stem does not reach the foot";
    // Row 32 is a quarter of the way down and row 100 crosses the stem, so the blossom must be
    // wider than the stem.
    EXPECT_GT(Shown(flower, 32, 0, 64), Shown(flower, 100, 0, 64)) << "no blossom above";
    const Picture blade = GrassBlade(32, 128);
    EXPECT_GT(Shown(blade, 127, 0, 32), Shown(blade, 10, 0, 32)) << "the blade is not tapered";
    EXPECT_GT(Shown(blade, 127, 0, 32), 0);
}

TEST(StaticSpritePictures, EverySparkFrameCracklesDifferently)
{
    const Picture strip = SparkStrip(64, 4);
    std::vector<std::vector<int>> columns;
    for (uint32_t frame = 0; frame < 4; ++frame)
    {
        // Where the spark crosses the frame's quarter column.
        std::vector<int> column;
        // Frames start 64 pixels apart, so the columns read are 16, 80, 144 and 208. The alphas
        // from top to bottom record where the spark passes.
        for (uint32_t y = 0; y < 64; ++y)
            column.push_back(Alpha(strip, frame * 64 + 16, y));
        columns.push_back(column);
    }
    // Each frame is compared with the one before it, so the loop starts at 1.
    for (uint32_t frame = 1; frame < 4; ++frame)
        EXPECT_NE(columns[frame], columns[frame - 1]) << "frame " << frame << " repeats the last";
}

// The 256 columns form two halves, 0 to 127 and 128 to 255. At both ends of each, row 31 or row 32
// must be strongly lit; either will do, because the middle of 64 rows falls between them.
TEST(StaticSpritePictures, TheArcsJoinAtTheMiddleOfEachHalfsEndsAndAreClearOutsideTheirBand)
{
    const struct
    {
        const char* what;
        Picture picture;
    } cases[] = {{"the crackling arc", CracklingArc()}, {"the smooth arc", SmoothArc()}};
    // Filled in the order of the cases: 0 is the crackling arc, 1 the smooth one. The last
    // comparison relies on that order.
    int middleWidths[2] = {};
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = cases[i];
        ASSERT_TRUE(c.picture.IsConsistent()) << c.what;
        ASSERT_EQ(c.picture.width, 256u) << c.what;
        ASSERT_EQ(c.picture.height, 64u) << c.what;
        // v 0.195 and 0.805 of 64 rows: rows 0 to 11 and 52 to 63 lie outside the band.
        for (uint32_t x = 0; x < 256; x += 5)
        {
            for (const uint32_t y : {0u, 11u, 52u, 63u})
                EXPECT_EQ(Alpha(c.picture, x, y), 0) << c.what << " at (" << x << ", " << y << ")";
        }
        // Both halves start and end on the middle rows.
        for (const uint32_t x : {0u, 127u, 128u, 255u})
            EXPECT_GT(std::max(Alpha(c.picture, x, 31), Alpha(c.picture, x, 32)), 200)
                << c.what << ": no filament at the middle of column " << x;
        // Measures the filament's thickness as the number of strongly lit rows in column 0,
        // leaving its fainter glow out of the count.
        for (uint32_t y = 0; y < 64; ++y)
            middleWidths[i] += Alpha(c.picture, 0, y) > 200 ? 1 : 0;
    }
    EXPECT_LT(middleWidths[0], middleWidths[1]) << "the crackling arc is not the thinner";
    const Picture blob = GlowBlob(64);
    EXPECT_GT(Alpha(blob, 32, 32), 200);
    EXPECT_EQ(Alpha(blob, 0, 32), 0);
}
