// The glowing generators' and the smoke's pictures: each shape where it belongs and clear around.
#include "tools/picture-maker/GlowPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The row offset is widened to size_t before it is multiplied. Four bytes per pixel are assumed,
// so callers establish that the picture is RGBA and stay within its size.
const uint8_t* Pixel(const Picture& picture, uint32_t x, uint32_t y)
{
    return &picture.pixels[(size_t(y) * picture.width + x) * 4];
}

int Alpha(const Picture& picture, uint32_t x, uint32_t y)
{
    return Pixel(picture, x, y)[3];
}
} // namespace

TEST(GlowPictures, AreRgbaShapesOnAClearGroundOpaqueInTheMiddle)
{
    const struct
    {
        const char* name;
        Picture picture;
        // The least alpha accepted at the centre, set per shape because the smoke is allowed to be
        // much thinner there than the spark or the star.
        int middleAtLeast;
    } cases[] = {
        {"spark", SparkDisc(32), 250}, {"star", FourPointedStar(64), 250},
        {"glow", SoftGlow(64), 240},   {"smoke", SmokePuff(64), 150},
    };
    for (const auto& c : cases)
    {
        const Picture& p = c.picture;
        ASSERT_TRUE(p.IsConsistent()) << c.name;
        ASSERT_EQ(p.channels, 4u) << c.name;
        const uint32_t last = p.width - 1;
        for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {last, 0}, {0, last},
                                   {last, last}})
            EXPECT_EQ(Alpha(p, x, y), 0) << c.name << ": a corner is not clear";
        EXPECT_GE(Alpha(p, p.width / 2, p.height / 2), c.middleAtLeast) << c.name;
        // Columns 4 and last - 4 mirror each other: 4 and 27 in a picture 32 wide, 4 and 59 in one
        // 64 wide.
        EXPECT_EQ(Alpha(p, 4, p.height / 2), Alpha(p, last - 4, p.height / 2)) << c.name;
    }
}

TEST(GlowPictures, TheStarReachesFurtherAlongItsAxesThanBetweenThem)
{
    const Picture star = FourPointedStar(64);
    for (uint32_t d : {12u, 16u, 20u})
    {
        // Compares points at nearly the same distance. For d = 20 the axis point is (52, 32) and
        // the diagonal one (46, 46), since 20 * 7 / 10 = 14 and 14 times the root of 2 is about
        // 19.8. The added 20 demands visible alpha on the axis even where the diagonal is clear.
        EXPECT_GT(Alpha(star, 32 + d, 32), 2 * Alpha(star, 32 + d * 7 / 10, 32 + d * 7 / 10) + 20)
            << "a point to the right at distance " << d;
        EXPECT_GT(Alpha(star, 32, 32 - d), 2 * Alpha(star, 32 - d * 7 / 10, 32 - d * 7 / 10) + 20)
            << "a point upwards at distance " << d;
    }
}

TEST(GlowPictures, TheGlowFadesSteadilyOutwards)
{
    const Picture glow = SoftGlow(64);
    // Stops at 62 because the body also reads x + 1, and 63 is the last column.
    for (uint32_t x = 32; x < 63; ++x)
        EXPECT_GE(Alpha(glow, x, 32), Alpha(glow, x + 1, 32)) << "brighter further out at " << x;
    EXPECT_EQ(Alpha(glow, 63, 32), 0);
}

TEST(GlowPictures, TheBoltStripIsBrightAcrossItsMiddleAndEvenAlongIt)
{
    const Picture strip = BoltStrip(32, 16);
    ASSERT_TRUE(strip.IsConsistent());
    for (uint32_t x = 0; x < 32; ++x)
    {
        EXPECT_GE(Alpha(strip, x, 8), 245) << x;
        EXPECT_LE(Alpha(strip, x, 0), 2) << x;
        EXPECT_LE(Alpha(strip, x, 15), 2) << x;
        // Row 5 lies between the bright middle and the clear edge, where no bound above fixes the
        // alpha, so it is compared with column 0 instead.
        EXPECT_EQ(Alpha(strip, x, 5), Alpha(strip, 0, 5)) << "uneven along u at " << x;
        EXPECT_EQ(Pixel(strip, x, 8)[0], 255) << "white";
    }
}

TEST(GlowPictures, TheSmokeIsGreyAndLumpy)
{
    const Picture puff = SmokePuff(64);
    const uint8_t* middle = Pixel(puff, 32, 32);
    EXPECT_EQ(middle[0], middle[1]);
    EXPECT_LT(middle[0], 240) << "grey, not white";
    // The rim is not a circle: at one distance some directions are inside, some outside.
    int inside = 0, outside = 0;
    // Walks the circle in 36 steps of 10 degrees, pi / 18 each. With radius 25 around 32 the
    // coordinates stay between 7 and 57, inside the 64-pixel picture.
    for (int k = 0; k < 36; ++k)
    {
        const double angle = k * 3.14159265358979 / 18.0;
        const uint32_t x = static_cast<uint32_t>(32 + 25 * std::cos(angle));
        const uint32_t y = static_cast<uint32_t>(32 + 25 * std::sin(angle));
        (Alpha(puff, x, y) > 0 ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}
