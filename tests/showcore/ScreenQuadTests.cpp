/*
 * Checks the geometry of textured quads drawn as strips, and the stack that saves and restores
 * views. A ScreenQuad is placed by one call, then its four corners are compared with worked
 * positions and its depth and texture coordinates with the defaults. Reset, the placements, the
 * scaling and SplashSquare share these two checks, since placing a quad must leave z, u and v at
 * their default values. The last test pushes two different views and pops them back, with pops on
 * the empty stack before and after.
 */
#include "show/quads/ScreenQuad.h"

#include <gtest/gtest.h>

namespace
{
// Positions by vertex in strip order: bottom left, top left, bottom right, top right. A rectangle
// therefore reads {left, left, right, right} and {bottom, top, bottom, top}.
struct Corners
{
    float x[4], y[4];
};

void ExpectCorners(const ScreenQuad& quad, const Corners& expected, const char* fault)
{
    for (int i = 0; i < ScreenQuad::kVertexCount; ++i)
    {
        EXPECT_FLOAT_EQ(quad.vertices[i].x, expected.x[i]) << fault << " vertex " << i;
        EXPECT_FLOAT_EQ(quad.vertices[i].y, expected.y[i]) << fault << " vertex " << i;
    }
}

void ExpectDefaultZUV(const ScreenQuad& quad, const char* fault)
{
    // The same strip order as the corners, with v growing downwards: the bottom left vertex takes
    // (0, 1) and the top right (1, 0).
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < ScreenQuad::kVertexCount; ++i)
    {
        EXPECT_EQ(quad.vertices[i].z, 1.0f) << fault << " vertex " << i;
        EXPECT_EQ(quad.vertices[i].u, uv[i][0]) << fault << " vertex " << i;
        EXPECT_EQ(quad.vertices[i].v, uv[i][1]) << fault << " vertex " << i;
    }
}
} // namespace

TEST(ScreenQuad, ResetGivesTheDefaultQuad)
{
    ScreenQuad quad;
    // Differs from the default (0, 0, 1, 1, 1) in every component, so a Reset that skipped one
    // would show.
    quad.vertices[2] = {5, 6, 7, 8, 9};
    quad.Reset();
    ExpectCorners(quad, {{0, 0, 0, 0}, {0, 0, 0, 0}}, "reset");
    ExpectDefaultZUV(quad, "reset");
}

TEST(ScreenQuad, PlacementsGiveStripOrderCorners)
{
    const struct
    {
        const char* fault;
        // A lambda without captures converts to a plain function pointer, so each row can call its
        // own placement with its own arguments. A row that captured something would not compile.
        void (*place)(ScreenQuad&);
        // For 400 x 200, an aspect of 2, fit gives 800 x 400 with y from 100 to 500, and fill
        // gives 1200 x 600 with x from -200 to 1000. The rows without an area expect all corners
        // at 0.
        Corners expected;
    } cases[] = {
        {"viewport of an 800 x 600 back buffer",
         [](ScreenQuad& q) { q.FillViewport(800, 600); },
         {{0, 0, 800, 800}, {600, 0, 600, 0}}},
        {"fit of 400 x 200 in 800 x 600: 800 x 400 at y 100",
         [](ScreenQuad& q) { q.Fit(400, 200, 800, 600); },
         {{0, 0, 800, 800}, {500, 100, 500, 100}}},
        {"fill of 400 x 200 in 800 x 600: 1200 x 600 at x -200",
         [](ScreenQuad& q) { q.Fill(400, 200, 800, 600); },
         {{-200, -200, 1000, 1000}, {600, 0, 600, 0}}},
        {"fit of a picture without width is empty, not NaN",
         [](ScreenQuad& q) { q.Fit(0, 200, 800, 600); },
         {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"fill into a box without height is empty, not NaN",
         [](ScreenQuad& q) { q.Fill(400, 200, 800, 0); },
         {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        ScreenQuad quad;
        quad.vertices[0].z = 3.0f; // placements start from the default quad
        c.place(quad);
        ExpectCorners(quad, c.expected, c.fault);
        ExpectDefaultZUV(quad, c.fault);
    }
}

// The factors are screen size over given size, 800 / 400 = 2 and 600 / 300 = 2, so the 100 x 100
// quad becomes 200 x 200. The axes are guarded separately: with a width of 0, x stays at 100 while
// y is still doubled to 200.
TEST(ScreenQuad, ScaleToScreenScalesPositionsOnly)
{
    const struct
    {
        const char* fault;
        float width, height;
        Corners expected;
    } cases[] = {
        {"a 400 x 300 quad onto 800 x 600 doubles", 400, 300, {{0, 0, 200, 200}, {200, 0, 200, 0}}},
        {"a zero width must not make the quad infinite",
         0,
         300,
         {{0, 0, 100, 100}, {200, 0, 200, 0}}},
    };
    for (const auto& c : cases)
    {
        ScreenQuad quad;
        quad.SetRect(0, 0, 100, 100);
        quad.ScaleToScreen(c.width, c.height, 800, 600);
        ExpectCorners(quad, c.expected, c.fault);
        ExpectDefaultZUV(quad, c.fault);
    }
}

// For 1024 x 768 the side is 768 x 2 / 3 = 512, left (1024 - 512) / 2 = 256 and top (768 - 512) /
// 2 = 128. For 801 x 601 the side of 400.67 becomes 400 and the top of 100.5 becomes 100, while
// the left keeps its fraction: (801 - 400) / 2 = 200.5.
TEST(ScreenQuad, SplashIsTheCentredSquareOfTwoThirdsTheHeight)
{
    const struct
    {
        const char* fault;
        uint32_t width, height;
        float left, top, side;
    } cases[] = {
        {"1024 x 768: side 512 at (256, 128)", 1024, 768, 256, 128, 512},
        {"800 x 601: side truncated to 400, top to 100, left not truncated", 801, 601, 200.5f, 100,
         400},
        {"no back buffer: an empty square", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const ScreenQuad quad = SplashSquare(c.width, c.height);
        ExpectCorners(quad,
                      {{c.left, c.left, c.left + c.side, c.left + c.side},
                       {c.top + c.side, c.top, c.top + c.side, c.top}},
                      c.fault);
        ExpectDefaultZUV(quad, c.fault);
    }
}

TEST(ViewportStack, PopsNewestFirstAndAnEmptyPopDoesNothing)
{
    ViewportStack stack;
    EXPECT_FALSE(stack.Pop().has_value()) << "an unpaired pop must not take a view";
    EXPECT_TRUE(stack.Empty()) << "an unpaired pop must leave the stack as it was";

    // Left at its defaults apart from the quad, so that values carried over from the second entry
    // would be seen when this one is popped.
    SavedView first;
    first.quad.SetRect(0, 0, 10, 10);
    SavedView second;
    // SetRect takes a position and a size, not two corners, so the width read back below is 20 and
    // not 15.
    second.quad.SetRect(5, 5, 20, 20);
    second.nested = true;
    second.picturePosition = 3;
    stack.Push(first);
    stack.Push(second);
    const auto top = stack.Pop();
    // An ASSERT, not an EXPECT, because reading through an empty optional is undefined; the test
    // has to end here if nothing was popped.
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->quad.Width(), 20.0f) << "entries come from the end";
    EXPECT_TRUE(top->nested) << "the entry lost the nesting it was pushed with";
    EXPECT_EQ(top->picturePosition, 3);
    const auto next = stack.Pop();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->quad.Width(), 10.0f);
    EXPECT_FALSE(next->nested);
    EXPECT_FALSE(stack.Pop().has_value()) << "popping past the pushes must do nothing";
    EXPECT_EQ(stack.Size(), 0u);
}
