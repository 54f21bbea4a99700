// The explosion's gradient: what its effect reads along u, the heat.
#include "tools/picture-maker/FXSpritePictures.h"

#include <gtest/gtest.h>

// Checks a four-channel gradient through a small lambda that turns a column and row into a pointer
// to a texel's bytes. Fixed bounds pin both ends first, and the walk over neighbouring columns
// then ties them together.
TEST(ExplosionGradient, RunsFromClearDarkRedToOpaqueYellowWhiteAlongU)
{
    const Picture gradient = ExplosionGradient(64, 2);
    ASSERT_TRUE(gradient.IsConsistent());
    ASSERT_EQ(gradient.channels, 4u);
    const auto texel = [&gradient](uint32_t x, uint32_t y) {
        return &gradient.pixels[(y * gradient.width + x) * 4];
    };
    EXPECT_EQ(texel(0, 0)[3], 0) << "clear at the cold end";
    EXPECT_GT(texel(0, 0)[0], 60) << "dark red";
    EXPECT_LT(texel(0, 0)[1], 4);
    EXPECT_GT(texel(63, 0)[3], 250) << "opaque at the hot end";
    EXPECT_GT(texel(63, 0)[0], 250) << "yellow-white";
    EXPECT_GT(texel(63, 0)[1], 240);
    EXPECT_GT(texel(63, 0)[2], 180);
    EXPECT_GT(texel(32, 0)[3], texel(16, 0)[3]) << "the opacity grows";
    // Starts at 1 because each column is compared with the one on its left. Equal neighbours pass,
    // so a ramp rounded to bytes may repeat a value.
    for (uint32_t x = 1; x < 64; ++x)
    {
        EXPECT_GE(texel(x, 0)[0], texel(x - 1, 0)[0]) << "red, which weights the first colour";
        EXPECT_GE(texel(x, 0)[3], texel(x - 1, 0)[3]) << "alpha at " << x;
        EXPECT_EQ(texel(x, 1)[3], texel(x, 0)[3]) << "every row alike";
    }
}
