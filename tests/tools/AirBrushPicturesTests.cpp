// The air brushes' pictures: each a white shape on a clear ground, of the shape its brush needs.
#include "tools/picture-maker/AirBrushPictures.h"

#include <gtest/gtest.h>

namespace
{
// The index widens y to size_t before multiplying and steps four bytes a pixel, alpha last: in a
// picture 32 wide, (16, 16) is byte (16 * 32 + 16) * 4 + 3 = 2115. Only four-channel pictures fit,
// and x and y must lie inside the picture, as nothing here checks them.
int Alpha(const Picture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels[(size_t(y) * picture.width + x) * 4 + 3];
}

// RGBA, white wherever it shows, clear at the four corners.
void ExpectWhiteOnClearGround(const Picture& picture, const char* what)
{
    ASSERT_TRUE(picture.IsConsistent()) << what;
    ASSERT_EQ(picture.channels, 4u) << what;
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
    {
        if (picture.pixels[i + 3] == 0)
            continue;
        // The three colours ANDed give 255 only when each is 255; a single 254 brings the result
        // down to 254. Faint pixels must be pure white too, since only alpha 0 is skipped.
        ASSERT_EQ(picture.pixels[i] & picture.pixels[i + 1] & picture.pixels[i + 2], 255)
            << what << ": not white at pixel " << i / 4;
    }
    const uint32_t right = picture.width - 1, bottom = picture.height - 1;
    for (const auto& corner : {std::make_pair(0u, 0u), std::make_pair(right, 0u),
                               std::make_pair(0u, bottom), std::make_pair(right, bottom)})
        EXPECT_LT(Alpha(picture, corner.first, corner.second), 8) << what << ": a corner shows";
}
} // namespace

TEST(AirBrushPictures, TheDabsFramesAreRoundAndEachDiffersFromTheLast)
{
    const std::vector<Picture> frames = DabFrames(32, 3);
    ASSERT_EQ(frames.size(), 3u);
    for (const Picture& frame : frames)
    {
        ExpectWhiteOnClearGround(frame, "dab");
        EXPECT_EQ(Alpha(frame, 16, 16), 255) << "the dab's middle is not solid";
    }
    // Each frame is compared with the one before it alone, so the first and the third may be
    // equal.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i].pixels, frames[i - 1].pixels) << "frame " << i << " is the last one";
}

TEST(AirBrushPictures, StarsAndFlaresShineAlongTheAxesMoreThanAcrossTheDiagonals)
{
    const struct
    {
        const char* what;
        Picture picture;
    } cases[] = {{"four-pointed star", FourPointStar(64)}, {"cross flare", CrossFlare(64)}};
    for (const auto& c : cases)
    {
        ExpectWhiteOnClearGround(c.picture, c.what);
        EXPECT_GT(Alpha(c.picture, 32, 32), 240) << c.what << ": no bright core";
        // 16 pixels out along the x and y axes, and as far out along a diagonal.
        const int onAxes = std::min(Alpha(c.picture, 48, 32), Alpha(c.picture, 32, 16));
        // 11 pixels along both x and y are 11 * 1.414 = 15.6 out, close to the 16 of the axis
        // samples, so the alphas compare at nearly the same radius.
        const int onDiagonal = Alpha(c.picture, 43, 43);
        EXPECT_GT(onAxes, 40) << c.what << ": no rays";
        EXPECT_GT(onAxes, 4 * onDiagonal) << c.what << ": round rather than pointed";
    }
}

TEST(AirBrushPictures, TheHaloIsARingClearInTheMiddle)
{
    const Picture halo = Halo(64);
    ExpectWhiteOnClearGround(halo, "halo");
    EXPECT_LT(Alpha(halo, 32, 32), 8) << "the middle shows";
    // 22 of the 32 pixels from the middle to the edge are 0.69 of the radius.
    EXPECT_GT(Alpha(halo, 32 + 22, 32), 200) << "no ring at 70 % of the radius";
    EXPECT_GT(Alpha(halo, 32, 32 - 22), 200) << "the ring is not round";
}

TEST(AirBrushPictures, TheCurtainBandFadesOutUpwardsAndAtItsSides)
{
    const Picture band = CurtainBand(16, 128);
    ExpectWhiteOnClearGround(band, "curtain band");
    EXPECT_GT(Alpha(band, 8, 120), 200) << "the foot is not bright";
    EXPECT_LT(Alpha(band, 8, 2), 8) << "the top shows";
    // Rows count downwards, so y + 8 is the lower sample; the last pair is 112 and 120. Equal
    // neighbours pass.
    for (uint32_t y = 8; y < 120; y += 8)
        EXPECT_LE(Alpha(band, 8, y), Alpha(band, 8, y + 8)) << "brighter higher up at " << y;
    EXPECT_LT(Alpha(band, 0, 120), Alpha(band, 8, 120) / 4) << "hard at the side";
}
