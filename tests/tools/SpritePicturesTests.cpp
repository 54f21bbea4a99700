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
