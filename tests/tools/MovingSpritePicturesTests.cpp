// The wandering sprites' and flashes' pictures: RGBA shapes on a clear ground, the creatures
// facing right so that their sprites mirror them when moving left.
#include "tools/picture-maker/MovingSpritePictures.h"

#include <gtest/gtest.h>

namespace
{
// Takes fractions of the picture's size, so one position works for different sizes. Both must stay
// below 1: 0.99 of 128 columns truncates to column 126, whereas 1.0 would give 128, one past the
// row.
const uint8_t* Pixel(const Picture& picture, double u, double v)
{
    const auto x = static_cast<uint32_t>(u * picture.width);
    const auto y = static_cast<uint32_t>(v * picture.height);
    return &picture.pixels[(size_t(y) * picture.width + x) * 4];
}
} // namespace

TEST(MovingSpritePictures, EachIsRgbaOfItsSizeClearAtItsBottomCorners)
{
    const struct
    {
        const char* what;
        Picture picture;
        uint32_t width, height;
    } cases[] = {
        {"the bird", Bird(128, 64), 128, 64},
        {"the ghost", Ghost(128, 96), 128, 96},
        {"the flash", Flash(128), 128, 128},
        {"the ray shaft", RayShaft(32, 256), 32, 256},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.picture.IsConsistent()) << c.what;
        EXPECT_EQ(c.picture.channels, 4u) << c.what;
        EXPECT_EQ(c.picture.width, c.width) << c.what;
        EXPECT_EQ(c.picture.height, c.height) << c.what;
        // Only the bottom corners are sampled, since the ray shaft is bright near its top and the
        // shapes share no other clear border that is checked here.
        EXPECT_LT(Pixel(c.picture, 0.0, 0.99)[3], 8) << c.what;
        EXPECT_LT(Pixel(c.picture, 0.99, 0.99)[3], 8) << c.what;
    }
}

TEST(MovingSpritePictures, TheCreaturesFaceRight)
{
    const Picture bird = Bird(128, 64);
    // The two samples are exact mirror images: 0.8 of 128 gives column 102 and 0.2 gives column
    // 25, and 127 - 102 = 25.
    EXPECT_GT(Pixel(bird, 0.8, 0.67)[3], 200) << "no head at the right";
    EXPECT_LT(Pixel(bird, 0.2, 0.67)[3], 50) << "a head at the left as well";
    const Picture ghost = Ghost(128, 96);
    const uint8_t* eye = Pixel(ghost, 0.76, 0.38);
    const uint8_t* mirrored = Pixel(ghost, 0.24, 0.38);
    // The alpha is checked along with the colour because a clear pixel may also hold a dark red
    // byte and would pass for an eye.
    EXPECT_GT(eye[3], 128) << "no eye at the right";
    EXPECT_LT(eye[0], 64) << "the eye is not dark";
    EXPECT_GT(mirrored[0], 128) << "an eye at the left";
}

TEST(MovingSpritePictures, TheFlashIsBrightestInItsMiddleAndClearAtItsEdge)
{
    const Picture flash = Flash(128);
    EXPECT_GT(Pixel(flash, 0.5, 0.5)[3], 120);
    EXPECT_LT(Pixel(flash, 0.5, 0.01)[3], 8);
    EXPECT_LT(Pixel(flash, 0.01, 0.5)[3], 8);
    // Both samples lie in column 64, the second at row 108, part of the way down to the edge.
    EXPECT_GT(Pixel(flash, 0.5, 0.5)[3], Pixel(flash, 0.5, 0.85)[3]);
}

TEST(MovingSpritePictures, TheShaftIsBrightestAtItsTopMiddleAndFadesDownwards)
{
    const Picture shaft = RayShaft(32, 256);
    EXPECT_GT(Pixel(shaft, 0.5, 0.1)[3], 200);
    // Rows 25, 153 and 243 of the middle column are compared in turn, so the fade has to continue
    // through the lower half.
    EXPECT_GT(Pixel(shaft, 0.5, 0.1)[3], Pixel(shaft, 0.5, 0.6)[3]);
    EXPECT_GT(Pixel(shaft, 0.5, 0.6)[3], Pixel(shaft, 0.5, 0.95)[3]);
    EXPECT_LT(Pixel(shaft, 0.0, 0.1)[3], 8) << "the sides are not soft";
}
