#include "tools/picture-maker/SpritePictures.h"

#include <gtest/gtest.h>

TEST(SoftDot, IsWhiteInTheMiddleAndFadesToBlackTowardsTheEdge)
{
    const Picture dot = SoftDot(32);
    ASSERT_TRUE(dot.IsConsistent());
    ASSERT_EQ(dot.channels, 3u);
    const auto grey = [&](uint32_t x, uint32_t y) {
        const uint8_t* pixel = &dot.pixels[(size_t(y) * dot.width + x) * 3];
        EXPECT_EQ(pixel[0], pixel[1]) << "not grey at " << x << ", " << y;
        EXPECT_EQ(pixel[1], pixel[2]) << "not grey at " << x << ", " << y;
        return int(pixel[0]);
    };
    EXPECT_GE(grey(15, 16), 245) << "the middle is not white";
    EXPECT_EQ(grey(0, 0), 0) << "a corner is not black";
    EXPECT_EQ(grey(31, 16), 0) << "the edge of the circle is not black";
    for (uint32_t x = 16; x < 31; ++x)
        EXPECT_GE(grey(x, 16), grey(x + 1, 16)) << "brighter further out at x " << x;
    EXPECT_EQ(grey(5, 16), grey(26, 16)) << "not symmetric";
}

namespace
{
int Level(const Picture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels[(size_t(y) * picture.width + x) * 3];
}
} // namespace

TEST(Arrow, PointsToTheRight)
{
    const Picture arrow = Arrow(64, 32);
    ASSERT_TRUE(arrow.IsConsistent());
    EXPECT_EQ(Level(arrow, 58, 16), 255) << "no tip on the right";
    EXPECT_EQ(Level(arrow, 23, 4), 0) << "the arrow is the same both ways";
    EXPECT_EQ(Level(arrow, 40, 4), 255) << "no head above the middle line";
    EXPECT_EQ(Level(arrow, 10, 4), 0) << "the shaft is as wide as the head";
    EXPECT_EQ(Level(arrow, 10, 16), 255) << "no shaft";
}

TEST(Dial, HasARingAndOneHandUpwards)
{
    const Picture dial = Dial(64);
    ASSERT_TRUE(dial.IsConsistent());
    EXPECT_EQ(Level(dial, 32, 3), 255) << "no ring at the top";
    EXPECT_EQ(Level(dial, 61, 32), 255) << "no ring on the right";
    EXPECT_EQ(Level(dial, 32, 16), 255) << "no hand upwards";
    EXPECT_EQ(Level(dial, 32, 48), 0) << "a hand downwards too";
    EXPECT_EQ(Level(dial, 16, 32), 0) << "the dial is filled";
}
