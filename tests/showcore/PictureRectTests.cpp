/*
 * Runs PlacePictureRect over a table of picture sizes, quad sizes and positions and compares the
 * returned origin and size with worked values. The function is called with plain numbers, so the
 * rows share no state and their order is free. The rows with a zero or NaN size expect the empty
 * rectangle at the origin.
 */
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PlacePictureRect, PlacesThePictureByItsPosition)
{
    // Worked from a visible aspect of 1000 / 500 = 2 in an 800 x 600 quad. Fit keeps the width,
    // 800 / 2 = 400 high, and centres it at y (600 - 400) / 2 = 100. Fill keeps the height, 600 x
    // 2 = 1200 wide, at x (800 - 1200) / 2 = -200.
    const struct
    {
        const char* fault;
        float visibleWidth, visibleHeight, quadWidth, quadHeight;
        // A plain int, so that a row can pass 7, which is expected to behave like stretch.
        int position;
        PictureRect expected;
    } cases[] = {
        {"fit letterboxes a wide picture", 1000, 500, 800, 600, kPictureFit, {0, 100, 800, 400}},
        {"fill crops a wide picture", 1000, 500, 800, 600, kPictureFill, {-200, 0, 1200, 600}},
        {"stretch takes the whole quad", 1000, 500, 800, 600, kPictureStretch, {0, 0, 800, 600}},
        {"fit pillarboxes a tall picture", 500, 1000, 800, 600, kPictureFit, {250, 0, 300, 600}},
        {"fill crops a tall picture top and bottom",
         500,
         1000,
         800,
         600,
         kPictureFill,
         {0, -500, 800, 1600}},
        {"the same aspect fills the quad exactly",
         400,
         300,
         800,
         600,
         kPictureFit,
         {0, 0, 800, 600}},
        {"an unknown position stretches", 1000, 500, 800, 600, 7, {0, 0, 800, 600}},
        {"the exact position stretches too", 1000, 500, 800, 600, kPictureExact, {0, 0, 800, 600}},
        {"zero visible width must not divide by zero", 0, 500, 800, 600, kPictureFit, {0, 0, 0, 0}},
        {"zero visible height gives an aspect of 0", 1000, 0, 800, 600, kPictureFill, {0, 0, 0, 0}},
        {"zero quad width must not divide by zero", 1000, 500, 0, 600, kPictureFit, {0, 0, 0, 0}},
        {"zero quad height", 1000, 500, 800, 0, kPictureFill, {0, 0, 0, 0}},
        {"a NaN size gives no NaN rectangle", NAN, 500, 800, 600, kPictureFit, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const PictureRect r = PlacePictureRect(c.visibleWidth, c.visibleHeight, c.quadWidth,
                                               c.quadHeight, c.position);
        // A NaN compares equal to nothing, so the expected zeros also prove that no NaN came
        // through.
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.fault;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.fault;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.fault;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.fault;
    }
}
