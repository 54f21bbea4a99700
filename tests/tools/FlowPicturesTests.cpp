// The flowing sprites' pictures: RGBA shapes on a clear ground, a round soft flake and a thin
// upright streak.
#include "tools/picture-maker/FlowPictures.h"

#include <gtest/gtest.h>

namespace
{
// Alpha is byte 3 of an interleaved four-byte pixel, so the picture must be RGBA and the
// coordinates inside it. The result is an int, so failures print as numbers and not as characters.
int Alpha(const Picture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels[(size_t(y) * picture.width + x) * 4 + 3];
}
} // namespace

TEST(FlowPictures, EachIsRgbaOfItsSizeClearAtItsEdges)
{
    const struct
    {
        const char* what;
        Picture picture;
        uint32_t width, height;
    } cases[] = {
        {"the flake", SoftFlake(32), 32, 32},
        {"the streak", RainStreak(8, 64), 8, 64},
    };
    for (const auto& c : cases)
    {
        // Fatal, unlike the checks below it: the edge loops index the pixels by the picture's
        // width and must not run on a buffer that disagrees with it.
        ASSERT_TRUE(c.picture.IsConsistent()) << c.what;
        EXPECT_EQ(c.picture.channels, 4u) << c.what;
        EXPECT_EQ(c.picture.width, c.width) << c.what;
        EXPECT_EQ(c.picture.height, c.height) << c.what;
        for (uint32_t x = 0; x < c.width; ++x)
        {
            EXPECT_LT(Alpha(c.picture, x, 0), 8) << c.what << ": top row at " << x;
            EXPECT_LT(Alpha(c.picture, x, c.height - 1), 8) << c.what << ": bottom row at " << x;
        }
        for (uint32_t y = 0; y < c.height; ++y)
        {
            EXPECT_LT(Alpha(c.picture, 0, y), 8) << c.what << ": left column at " << y;
            EXPECT_LT(Alpha(c.picture, c.width - 1, y), 8) << c.what << ": right column at " << y;
        }
    }
}

TEST(FlowPictures, TheFlakeIsRoundAndSoftAndTheStreakBrightensTowardsItsFoot)
{
    const Picture flake = SoftFlake(32);
    EXPECT_GT(Alpha(flake, 16, 16), 200) << "the middle is not bright";
    EXPECT_GT(Alpha(flake, 16, 16), Alpha(flake, 16, 8)) << "no soft fall-off";
    EXPECT_GT(Alpha(flake, 16, 8), Alpha(flake, 16, 3));
    // Columns and rows are swapped between the two points, so both lie equally far from the middle
    // of a square picture. A shape stretched along one axis would give different values.
    EXPECT_EQ(Alpha(flake, 8, 16), Alpha(flake, 16, 8)) << "not round";
    EXPECT_EQ(Alpha(flake, 24, 16), Alpha(flake, 16, 24));

    const Picture streak = RainStreak(8, 64);
    // Both samples share column 4, so only the height changes between them.
    EXPECT_GT(Alpha(streak, 4, 40), Alpha(streak, 4, 12)) << "not brighter towards the foot";
    EXPECT_GT(Alpha(streak, 4, 40), 100);
    EXPECT_GT(Alpha(streak, 4, 40), Alpha(streak, 1, 40)) << "not thin across";
}
