/*
 * Draws pictures with the picture maker at small fixed sizes and reads single pixels at spots
 * where the shape must or must not show. One helper reads the alpha of four-channel pictures,
 * another the first channel of three-channel ones. Neither checks bounds, so a spot must lie
 * inside the size that was asked for. Many limits are loose, such as under 8 for clear and over
 * 200 for solid, so a slight change of shading passes while a missing shape fails.
 */
#include "tools/picture-maker/GeneratorPictures.h"
#include "tools/picture-maker/PresetPictures.h"
#include "tools/picture-maker/RainAndRayPictures.h"
#include "tools/picture-maker/SpritePictures.h"
#include "tools/picture-maker/TextPictures.h"

#include <gtest/gtest.h>

namespace
{
// Rows follow one another with four bytes to a pixel, alpha last: in a picture 32 wide, (1, 2) is
// byte (2 * 32 + 1) * 4 + 3 = 263. A three-channel picture would give a wrong byte here.
uint8_t Alpha(const Picture& picture, uint32_t x, uint32_t y)
{
    return picture.pixels[(size_t(y) * picture.width + x) * 4 + 3];
}

// Opaque in the middle, clear at the four corners.
void ExpectShapeOnClearGround(const Picture& picture)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the reads
    // below from indexing a picture of the wrong layout, and the caller goes on with its next
    // picture.
    ASSERT_TRUE(picture.IsConsistent());
    ASSERT_EQ(picture.channels, 4u);
    const uint32_t right = picture.width - 1, bottom = picture.height - 1;
    for (const auto& corner : {std::make_pair(0u, 0u), std::make_pair(right, 0u),
                               std::make_pair(0u, bottom), std::make_pair(right, bottom)})
        EXPECT_LT(Alpha(picture, corner.first, corner.second), 8) << "a corner is not clear";
    // With even sides this is the pixel just right of and below the exact centre, (16, 16) in a 32
    // x 32 picture.
    EXPECT_GT(Alpha(picture, picture.width / 2, picture.height / 2), 200) << "no shape";
}
} // namespace

TEST(SoftDot, IsWhiteInTheMiddleAndFadesToBlackTowardsTheEdge)
{
    const Picture dot = SoftDot(32);
    ASSERT_TRUE(dot.IsConsistent());
    ASSERT_EQ(dot.channels, 3u);
    // Reads a pixel's first channel and checks on the way that the other two equal it, so the
    // brightness tests below also prove the dot colourless wherever they look.
    const auto grey = [&](uint32_t x, uint32_t y) {
        const uint8_t* pixel = &dot.pixels[(size_t(y) * dot.width + x) * 3];
        EXPECT_EQ(pixel[0], pixel[1]) << "not grey at " << x << ", " << y;
        EXPECT_EQ(pixel[1], pixel[2]) << "not grey at " << x << ", " << y;
        return int(pixel[0]);
    };
    // The centre of 32 pixels lies between 15 and 16, so no pixel sits exactly on it; hence 245 is
    // enough rather than a full 255.
    EXPECT_GE(grey(15, 16), 245) << "the middle is not white";
    EXPECT_EQ(grey(0, 0), 0) << "a corner is not black";
    EXPECT_EQ(grey(31, 16), 0) << "the edge of the circle is not black";
    // Walks outwards from the middle to the last column, 31. Equal neighbours pass, as the dot may
    // have a flat core or a black rim.
    for (uint32_t x = 16; x < 31; ++x)
        EXPECT_GE(grey(x, 16), grey(x + 1, 16)) << "brighter further out at x " << x;
    // Columns 5 and 26 mirror each other, since 5 + 26 = 31, the last column.
    EXPECT_EQ(grey(5, 16), grey(26, 16)) << "not symmetric";
}

namespace
{
// For three-channel pictures only: the first channel stands for the brightness of the whole pixel.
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
    // Column 23 mirrors column 40 (63 - 40 = 23). The head covers row 4 at 40 but must not at 23,
    // so a shape symmetric from left to right fails.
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
    // The spots 16 pixels above, below and to the left of the centre tell one upward hand from a
    // full line or a filled disc.
    EXPECT_EQ(Level(dial, 32, 16), 255) << "no hand upwards";
    EXPECT_EQ(Level(dial, 32, 48), 0) << "a hand downwards too";
    EXPECT_EQ(Level(dial, 16, 32), 0) << "the dial is filled";
}

TEST(AnimationPictures, AreShapesOnAClearGround)
{
    const std::vector<Picture> lantern = LanternFrames(32, 6);
    ASSERT_EQ(lantern.size(), 6u);
    for (const Picture& frame : lantern)
        ExpectShapeOnClearGround(frame);
    // The flame flickers: each frame differs from the one before it.
    for (size_t i = 1; i < lantern.size(); ++i)
        EXPECT_NE(lantern[i].pixels, lantern[i - 1].pixels) << "frame " << i;
    ExpectShapeOnClearGround(Firefly(16));
    ExpectShapeOnClearGround(Fish(64, 32));
}

TEST(AnimationPictures, TheFishFacesRight)
{
    const Picture fish = Fish(64, 32);
    ASSERT_TRUE(fish.IsConsistent());
    // Its eye is the one dark opaque spot: in the right half, towards the head.
    uint32_t eyePixels = 0, eyePixelsRight = 0;
    for (uint32_t y = 0; y < fish.height; ++y)
    {
        for (uint32_t x = 0; x < fish.width; ++x)
        {
            const uint8_t* p = &fish.pixels[(size_t(y) * fish.width + x) * 4];
            // Skips what is not nearly opaque or has much red, which leaves the dark spot of the
            // eye. Soft edges are dropped by the alpha limit even where they are dark.
            if (p[3] < 200 || p[0] > 64)
                continue;
            ++eyePixels;
            eyePixelsRight += x >= fish.width / 2 ? 1 : 0;
        }
    }
    // Without this check a fish with no eye would pass the next one, as 0 equals 0.
    EXPECT_GT(eyePixels, 0u) << "the fish has no eye";
    EXPECT_EQ(eyePixelsRight, eyePixels) << "the fish does not face right";
}

TEST(GlyphFrames, ShowTheLetterOnClearGroundGlowingMoreFromFrameToFrame)
{
    const std::vector<Picture> frames = GlyphFrames('Q', 24, 32, 3);
    ASSERT_EQ(frames.size(), 3u);
    // Below any byte value, so the first frame passes even with no blue at all.
    int lastBlue = -1;
    for (const Picture& frame : frames)
    {
        ASSERT_TRUE(frame.IsConsistent());
        ASSERT_EQ(frame.channels, 4u);
        EXPECT_EQ(Alpha(frame, 0, 0), 0) << "a corner is not clear";
        EXPECT_EQ(Alpha(frame, 23, 31), 0) << "a corner is not clear";
        EXPECT_EQ(Alpha(frame, 12, 4), 255) << "the top of the Q is not drawn";
        EXPECT_LT(Alpha(frame, 12, 16), 255) << "the Q is not open in the middle";
        // The blue byte of pixel (12, 4), index (4 * 24 + 12) * 4 + 2 = 434. That spot was just
        // found opaque, so it lies on the letter in each frame.
        const int blue = frame.pixels[(4 * 24 + 12) * 4 + 2];
        EXPECT_GT(blue, lastBlue) << "the glow does not grow";
        lastBlue = blue;
    }
    for (const Picture& frame : GlyphFrames('?', 8, 8, 1))
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                EXPECT_EQ(Alpha(frame, x, y), 0) << "a letter without cells is drawn";
}

TEST(PlantPicture, StandsOnTheMiddleOfItsFootOnClearGround)
{
    const Picture plant = PlantPicture(64, 128);
    ASSERT_TRUE(plant.IsConsistent());
    ASSERT_EQ(plant.channels, 4u);
    EXPECT_GT(Alpha(plant, 32, 127), 200) << "the stem's foot";
    // Columns 8 and 56 lie 24 pixels to either side of the stem at 32; a foot row drawn right
    // across would fail.
    EXPECT_EQ(Alpha(plant, 8, 127), 0) << "the foot row beside the stem";
    EXPECT_EQ(Alpha(plant, 56, 127), 0) << "the foot row beside the stem";
    EXPECT_EQ(Alpha(plant, 0, 0), 0) << "a top corner";
    EXPECT_EQ(Alpha(plant, 63, 0), 0) << "a top corner";
    EXPECT_GT(Alpha(plant, 32, 19), 200) << "the flower";
}

TEST(RayPicture, IsBrightAtItsStartAndFadesOutTowardsItsEnd)
{
    const Picture ray = RayPicture(64, 16);
    ASSERT_TRUE(ray.IsConsistent());
    ASSERT_EQ(ray.channels, 4u);
    EXPECT_GT(Alpha(ray, 0, 8), 240) << "the start is not bright";
    EXPECT_LT(Alpha(ray, 63, 8), 8) << "the end does not fade out";
    // Stops at 62 because each step also reads the next column, and 63 is the last.
    for (uint32_t x = 0; x < 63; ++x)
        EXPECT_GE(Alpha(ray, x, 8), Alpha(ray, x + 1, 8)) << "brighter further out at x " << x;
    EXPECT_LT(Alpha(ray, 0, 0), Alpha(ray, 0, 8)) << "not softer at the edge";
}

TEST(PresetPictures, AreShapesOnAClearGround)
{
    ExpectShapeOnClearGround(FogCloud(64));
    ExpectShapeOnClearGround(Flame(32, 64));
    ExpectShapeOnClearGround(Beam(32, 128));
    ExpectShapeOnClearGround(RoundedPanel(96, 48, 12, 0x203060));
    // The ring's rim outshines its middle; the drop is half clear water with a glint.
    const Picture ring = BokehRing(64);
    // The sum is worked out as int and cannot wrap at 255: a middle of 100 asks for a rim above
    // 160.
    EXPECT_GT(Alpha(ring, 32 + 24, 32), Alpha(ring, 32, 32) + 60) << "no brighter rim";
    EXPECT_LT(Alpha(ring, 0, 0), 8);
    const Picture drop = Droplet(32, 48);
    EXPECT_GT(Alpha(drop, 16, 30), 100) << "no drop";
    EXPECT_LT(Alpha(drop, 0, 47), 8);
    EXPECT_LT(Alpha(drop, 31, 0), 8);
}

TEST(TextPicture, LightsTheLettersDotsCentredAndLeavesTheRestClear)
{
    // "I" at dot size 2 in a 14 x 18 picture: 10 x 14 pixels of dots from (2, 2).
    const Picture text = TextPicture("I", 2, 14, 18);
    ASSERT_TRUE(text.IsConsistent());
    ASSERT_EQ(text.channels, 4u);
    // A letter is five dot columns wide: 5 * 2 = 10 pixels. Two letters with one column between
    // them take (5 + 1 + 5) * 2 = 22.
    EXPECT_EQ(TextWidth("I", 2), 10u);
    EXPECT_EQ(TextWidth("II", 2), 22u) << "one dot column between letters";
    // Dot column and row are (x - 2) / 2 and (y - 2) / 2. So (9, 3) is column 3 of the top row,
    // (6, 10) is the stem in column 2 of row 4, and (4, 10) is the clear dot beside it. At y 16
    // the row would be 7, one past the last.
    const struct
    {
        const char* where;
        uint32_t x, y;
        uint8_t alpha;
    } cases[] = {
        {"the top bar's left dot", 4, 2, 255},   {"the top bar's right dot", 9, 3, 255},
        {"the stem", 6, 10, 255},                {"beside the stem", 4, 10, 0},
        {"left of the text", 1, 2, 0},           {"below the text", 6, 16, 0},
        {"the top bar's first dot", 2, 2, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Alpha(text, c.x, c.y), c.alpha) << c.where;
    const Picture unknown = TextPicture("~", 2, 14, 18);
    // Starting at 3 in steps of 4 visits each pixel's alpha byte and nothing else.
    for (size_t i = 3; i < unknown.pixels.size(); i += 4)
        ASSERT_EQ(unknown.pixels[i], 0) << "a letter the font lacks was drawn";
}

TEST(RainAndRayPictures, FourDropsInTheirCellsAndAStripSoftAcross)
{
    const Picture atlas = DropAtlas(16);
    ASSERT_TRUE(atlas.IsConsistent());
    ASSERT_EQ(atlas.width, 32u);
    // A cell is 16 pixels wide and there are two to a row, so the middles fall at 8 and 16 + 8 =
    // 24.
    for (const auto& middle : {std::make_pair(8u, 8u), std::make_pair(24u, 8u),
                               std::make_pair(8u, 24u), std::make_pair(24u, 24u)})
        EXPECT_GT(Alpha(atlas, middle.first, middle.second), 100) << "a cell without its drop";
    // Clear between the cells, so that no drop shows its neighbour's edge.
    for (const auto& edge : {std::make_pair(16u, 8u), std::make_pair(8u, 16u),
                             std::make_pair(0u, 0u), std::make_pair(31u, 31u)})
        EXPECT_LT(Alpha(atlas, edge.first, edge.second), 8) << "a drop reaches its cell's edge";
    // Here the light runs down the picture: soft from side to side, but the same in the first and
    // last rows.
    const Picture ray = RayStrip(32, 64);
    EXPECT_GT(Alpha(ray, 16, 32), 240);
    EXPECT_LT(Alpha(ray, 0, 32), 8);
    EXPECT_EQ(Alpha(ray, 16, 0), Alpha(ray, 16, 63)) << "not even along the ray";
}
