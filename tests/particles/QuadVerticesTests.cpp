/*
 * Checks how a colour is packed with its opacity, how texture coordinates are chosen and how the
 * four corners of a quad are placed. Each test feeds in plain numbers and compares the result
 * exactly or as floats. The coordinate and corner tables share one vertex order, left side first
 * and the larger y first within a side, so a change to that order has to be made in both.
 */
#include "particles/render/QuadVertices.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PackQuadColour, FollowsTheColourConversionOfD3DX)
{
    const struct
    {
        const char* fault;
        COLORREF colour;
        unsigned char alpha;
        float opacity;
        // COLORREF keeps red in its low byte and ARGB keeps blue there, so 0x332211 becomes
        // 0x112233. In the last case 128 x 0.5 gives 64, hence the top byte 0x40.
        uint32_t argb;
    } cases[] = {
        {"red (COLORREF 0x0000FF) opaque at full opacity", 0x0000FF, 255, 1.0f, 0xFFFF0000},
        {"half opacity rounds 127.5 up to 128", 0x0000FF, 255, 0.5f, 0x80FF0000},
        {"an opacity above 1 saturates", 0x0000FF, 255, 1.7f, 0xFFFF0000},
        {"a NaN opacity is transparent, not undefined", 0x0000FF, 255, NAN, 0x00FF0000},
        {"a negative opacity is transparent", 0x0000FF, 255, -0.5f, 0x00FF0000},
        {"channels swap from COLORREF order to ARGB", 0x332211, 255, 1.0f, 0xFF112233},
        {"the alpha byte scales the opacity", 0xFFFFFF, 128, 0.5f, 0x40FFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackQuadColour(c.colour, c.alpha, c.opacity), c.argb) << c.fault;
}

TEST(BaseTexCoords, ShowThePictureInItsTextureAndMirrorIt)
{
    const struct
    {
        const char* fault;
        bool mirrorU, mirrorV;
        QuadTexCoords expected;
    } cases[] = {
        {"plain: (0, V) (0, 0) (U, V) (U, 0)",
         false,
         false,
         {{0, 0, 0.5f, 0.5f}, {0.25f, 0, 0.25f, 0}}},
        {"the horizontal mirror swaps 0 and U",
         true,
         false,
         {{0.5f, 0.5f, 0, 0}, {0.25f, 0, 0.25f, 0}}},
        {"the vertical mirror swaps 0 and V",
         false,
         true,
         {{0, 0, 0.5f, 0.5f}, {0, 0.25f, 0, 0.25f}}},
    };
    for (const auto& c : cases)
    {
        const QuadTexCoords coords = BaseTexCoords(0.5f, 0.25f, c.mirrorU, c.mirrorV);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(coords.u[i], c.expected.u[i]) << c.fault << ", vertex " << i;
            EXPECT_FLOAT_EQ(coords.v[i], c.expected.v[i]) << c.fault << ", vertex " << i;
        }
    }
}

TEST(WriteQuadCorners, PlacesTheCornersAboutTheCentreInVertexOrder)
{
    DX_V::PCT quad[4] = {};
    // The two vectors span the whole quad, so half of each goes to either side of the centre: x is
    // 10 - 2 or 10 + 2, y is 20 + 1 or 20 - 1.
    WriteQuadCorners(quad, D3DXVECTOR3(10, 20, 3), D3DXVECTOR3(4, 0, 0), D3DXVECTOR3(0, 2, 0));
    const float expected[4][3] = {{8, 21, 3}, {8, 19, 3}, {12, 21, 3}, {12, 19, 3}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].z, expected[i][2]) << "vertex " << i;
    }
}
