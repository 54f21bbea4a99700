/*
 * Checks the helpers that fill a four-vertex coloured quad in separate passes for position, RGB
 * and alpha. The colour word holds alpha in its top byte and RGB in the lower three, so each
 * colour pass has to mask out the part that belongs to the other.
 */
#include "document/maths/ColourQuad.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ColorQuadXYZ, RectIsWrittenInStripOrder)
{
    ColorVertexXYZ quad[4] = {{9, 9, 9, 0x12345678u}, {}, {}, {}};
    WriteRectXYZ(quad, 10, 20, 30, 40);
    // For x 10, y 20, width 30 and height 40, left comes before right and y + h before y. As a
    // strip, vertices 0-1-2 and 1-2-3 are two triangles sharing the edge from (10, 20) to (40,
    // 60).
    const float expected[4][2] = {{10, 60}, {10, 20}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << "vertex " << i;
        EXPECT_EQ(quad[i].z, 0.0f) << "vertex " << i;
    }
    EXPECT_EQ(quad[0].color, 0x12345678u) << "positions leave colours alone";
}

TEST(ColorQuadXYZ, RGBKeepsEachVertexAlpha)
{
    ColorVertexXYZ quad[4] = {{0, 0, 0, 0x10000000u},
                              {0, 0, 0, 0xff000000u},
                              {0, 0, 0, 0x00ffffffu},
                              {0, 0, 0, 0x80abcdefu}};
    // The argument's own top byte, 0x55, must not reach any vertex.
    WriteRGBXYZ(quad, 0x55112233u);
    const uint32_t expected[4] = {0x10112233u, 0xff112233u, 0x00112233u, 0x80112233u};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i].color, expected[i]) << "vertex " << i;
}

TEST(ColorQuadXYZ, CornerAlphasGoToTheNamedCorners)
{
    const struct
    {
        const char* fault;
        float a, b, c, d;
        // An alpha is scaled by 255, cut to an integer and reduced to its low byte: 1.5 gives 382
        // = 0x17E and so 126, -0.5 gives -127 and so 129. Converting NaN or infinity to an integer
        // is undefined in C++, so those rows expect a plain 0.
        uint32_t alpha[4]; // by vertex index 0..3
    } cases[] = {
        {"a: (x, y+h) is vertex 0; b: (x+w, y+h) vertex 2; c: (x, y) vertex 1; d: vertex 3",
         1.0f,
         0.5f,
         0.0f,
         0.2f,
         {255, 0, 127, 51}},
        {"values above 1 keep the integer's low byte",
         1.5f,
         2.0f,
         1.0f,
         1.0f,
         {126, 255, 254, 255}},
        {"negative values wrap like the integer's low byte", -0.5f, 0, 0, 0, {129, 0, 0, 0}},
        {"NaN must not convert out of range", std::nanf(""), 1, 1, 1, {0, 255, 255, 255}},
        {"infinity must not convert out of range", INFINITY, 1, 1, 1, {0, 255, 255, 255}},
    };
    for (const auto& c : cases)
    {
        ColorVertexXYZ quad[4] = {{0, 0, 0, 0xaa123456u},
                                  {0, 0, 0, 0xaa123456u},
                                  {0, 0, 0, 0xaa123456u},
                                  {0, 0, 0, 0xaa123456u}};
        WriteCornerAlphasXYZ(quad, c.a, c.b, c.c, c.d);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad[i].color >> 24, c.alpha[i]) << c.fault << " vertex " << i;
            EXPECT_EQ(quad[i].color & 0x00ffffffu, 0x123456u) << c.fault << " keeps the RGB";
        }
    }
}
