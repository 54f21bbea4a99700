// The sprite array: its sprites follow the control's count, and their quads, texture
// coordinates and strip frames are written as the sprite effects expect.
#include "tests/particles/SpriteFixture.h"

#include <array>

using namespace sprite_test;

namespace
{
// One expected vertex: its place in picture units and its texture coordinates.
struct Corner
{
    float x, y, u, v;
};

// The quad must hold four vertices in the order left bottom, left top, right bottom, right top,
// with y growing downwards. Depth and colour are not compared here. The checks do not stop at the
// first mismatch, so one run reports every wrong vertex.
void ExpectQuad(const DX_V::PCT* quad, const std::array<Corner, 4>& expected, const char* fault)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad[i].x, expected[i].x) << fault << ", vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].y, expected[i].y) << fault << ", vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].u, expected[i].u) << fault << ", vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].v, expected[i].v) << fault << ", vertex " << i;
    }
}

using SpriteArrayTest = SpriteTest;
} // namespace

TEST_F(SpriteArrayTest, TheSpritesFollowTheCount)
{
    // Set before binding, so the value needs no notification: binding reads it. The later changes
    // go through SetValue, which the bound array follows.
    control.count.value = 3;
    ParticleGeomArray array;
    array.Bind(control);
    ASSERT_EQ(array.Sprites().size(), 3u) << "binding did not make the sprites of the count";
    ASSERT_EQ(control.calls->initialised.size(), 3u);
    // Plain addresses, kept to show that a resize leaves these sprites in place. They own nothing
    // and are only compared.
    const std::vector<const SpriteParticle*> first = {
        array.Sprites()[0].get(), array.Sprites()[1].get(), array.Sprites()[2].get()};
    const float firstScale = array.Sprites()[0]->sizeFactor;

    control.count.SetValue(5);
    ASSERT_EQ(array.Sprites().size(), 5u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(array.Sprites()[i].get(), first[i]) << "growing replaced sprite " << i;
    EXPECT_EQ(array.Sprites()[0]->sizeFactor, firstScale) << "growing changed a kept sprite";
    // Three calls from binding plus two for the new sprites. A second call for a kept sprite would
    // raise the number.
    ASSERT_EQ(control.calls->initialised.size(), 5u) << "InitParticle not called once per new";
    EXPECT_EQ(control.calls->initialised[3], array.Sprites()[3].get());
    EXPECT_EQ(control.calls->initialised[4], array.Sprites()[4].get()) << "not in list order";
    // A sprite takes four vertices, so five need 20.
    EXPECT_EQ(array.vertexCount, 20u) << "the batch was not made for five sprites";

    control.count.SetValue(3);
    ASSERT_EQ(array.Sprites().size(), 3u) << "shrinking did not delete the last two";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(array.Sprites()[i].get(), first[i]) << "shrinking did not keep sprite " << i;
    EXPECT_EQ(control.calls->initialised.size(), 5u) << "shrinking made sprites";

    control.count.SetValue(0);
    EXPECT_TRUE(array.Sprites().empty()) << "count 0 left sprites";
    // Shrinking to nothing leaves the buffers of the last non-zero count: 3 sprites of 4 vertices.
    EXPECT_EQ(array.vertexCount, 12u) << "count 0 did not keep the batch of three";
}

// A count from a document that no batch can hold must not make millions of sprites nobody
// ever sees.
TEST_F(SpriteArrayTest, ACountNoBatchHoldsMakesNoBuffersAndBoundedSprites)
{
    // Four vertices for each of these would be 12,000,000,000, which does not fit in 32 bits, so
    // the limit has to be tested before a 32-bit product can wrap. The count itself is also beyond
    // a signed int.
    control.count.value = 3'000'000'000u;
    ParticleGeomArray array;
    array.Bind(control);
    EXPECT_EQ(array.triangleCapacity, 0u) << "buffers for a count beyond 16-bit indices";
    EXPECT_EQ(array.vertexCount, 0u);
    EXPECT_EQ(array.Sprites().size(), kMaxSpritesPerArray) << "sprites beyond any batch";
}

TEST_F(SpriteArrayTest, AFreshSpriteIsASquareQuadAtItsPlace)
{
    ParticleGeomArray array;
    array.Bind(control);
    MakeSquare(array, control);
    const SpriteParticle& sprite = *array.Sprites()[0];
    EXPECT_FLOAT_EQ(sprite.halfWidth, 32.0f);
    EXPECT_FLOAT_EQ(sprite.halfHeight, 32.0f);
    DX_V::PCT quad[4];
    array.WriteQuads(control, quad, 1);
    // Half extents of 32 around 100 give 68 and 132. The lower corners, at y 132, take v = 1.
    ExpectQuad(quad, {{{68, 132, 0, 1}, {68, 68, 0, 0}, {132, 132, 1, 1}, {132, 68, 1, 0}}},
               "the 64-pixel sprite at (100, 100)");
    for (const DX_V::PCT& vertex : quad)
    {
        EXPECT_EQ(vertex.z, 0.0f);
        EXPECT_EQ(vertex.colour, 0xFFFFFFFFu) << "white at full alpha and intensity";
    }

    // No rebinding is needed, because the mirror is read from the control each time the quads are
    // written. Only u changes sides; the corners stay where they are.
    control.mirrorHorizontally.value = 1;
    array.WriteQuads(control, quad, 1);
    const float mirroredU[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i].u, mirroredU[i]) << "the horizontal mirror, vertex " << i;
}

TEST_F(SpriteArrayTest, TheExtentsFollowTheImageAndItsStrip)
{
    const struct
    {
        const char* fault;
        // Height divided by width of the whole image. The longer side of a frame gets the full 64
        // pixels, half extent 32, and the other side is scaled down. Four frames side by side each
        // have a quarter of the width, so 0.5 becomes 0.5 * 4 = 2: the height is now the longer
        // side and the half width is 32 / 2 = 16.
        float ratio;
        bool strip;
        uint32_t frames;
        float halfWidth, halfHeight;
    } cases[] = {
        {"a square image", 1.0f, false, 1, 32, 32},
        {"an image twice as wide as high halves the half height", 0.5f, false, 1, 32, 16},
        {"4 strip frames make the frame's aspect 2", 0.5f, true, 4, 16, 32},
        {"a strip of no frames counts as one frame", 0.5f, true, 0, 32, 16},
    };
    for (const auto& c : cases)
    {
        control.stripAnimation = c.strip;
        control.frameCount = c.frames;
        SpriteParticle sprite;
        sprite.InitGeometryForRatio(control, c.ratio);
        EXPECT_FLOAT_EQ(sprite.halfWidth, c.halfWidth) << c.fault;
        EXPECT_FLOAT_EQ(sprite.halfHeight, c.halfHeight) << c.fault;
    }
}

TEST_F(SpriteArrayTest, ANewSpriteTakesItsScaleAndSpinFromTheSequence)
{
    control.scaleMinimum = 1.0f;
    control.scaleMaximum = 3.0f;
    control.alphaRate = 0.25f;
    for (uint32_t seed : {1u, 2u, 7u})
    {
        QuorrixSeedRandom(seed);
        // The test draws the same two numbers first and then reseeds, so the order of draws is
        // part of what is checked: the scale comes from the first, the sign of the spin from the
        // lowest bit of the second. An extra or swapped draw in either Init method would shift the
        // results.
        const int scaleDraw = QuorrixRand();
        const bool negative = (QuorrixRand() & 1) != 0;
        QuorrixSeedRandom(seed);
        SpriteParticle sprite;
        sprite.InitGeometryForRatio(control, 1.0f);
        sprite.InitAppearance(control);
        // A draw runs from 0 to 32767, which maps onto the scale range: 0 gives 1 and 32767 gives
        // 3. The half width follows, from 32 to 96.
        const float scale = 1.0f + scaleDraw / 32767.0f * 2.0f;
        EXPECT_NEAR(sprite.sizeFactor, scale, 1e-5f) << "seed " << seed;
        EXPECT_NEAR(sprite.halfWidth, 32.0f * scale, 1e-3f) << "seed " << seed;
        EXPECT_EQ(sprite.spin, negative ? -0.25f : 0.25f) << "the spin's sign, seed " << seed;
    }
}

TEST_F(SpriteArrayTest, TheColourPacksTheTintAndTheAlpha)
{
    const struct
    {
        const char* fault;
        unsigned int transparency;
        uint32_t colour;
    } cases[] = {
        {"an opaque tint", 0, 0xFF112233u},
        {"full transparency", 100, 0x00112233u},
        {"half transparency: trunc(255 - 127.5)", 50, 0x7F112233u},
    };
    // RGB keeps red in the lowest byte, while the vertex colour keeps blue there, so the packing
    // has to exchange the two for the result to read 112233.
    control.colour.value = RGB(0x11, 0x22, 0x33);
    for (const auto& c : cases)
    {
        control.transparency.SetValue(c.transparency);
        SpriteParticle sprite;
        sprite.InitAppearance(control);
        EXPECT_EQ(sprite.colour, c.colour) << c.fault;
    }
}

TEST_F(SpriteArrayTest, TheTimeLineScalesTheQuadAlpha)
{
    ParticleGeomArray array;
    array.Bind(control);
    timeLine->Set(kPhaseFadingIn, 0.5f);
    DX_V::PCT quad[4];
    array.WriteQuads(control, quad, 1);
    // The intensity is applied when the quad is written, and only to the alpha byte: 127 is 0x7F
    // and the colour bytes stay at FF.
    EXPECT_EQ(quad[0].colour, 0x7FFFFFFFu) << "alpha 255 at intensity 0.5 is trunc(127.5)";
}

TEST_F(SpriteArrayTest, TheStripStepsByTheViewClock)
{
    control.count.value = 2;
    control.stripAnimation = true;
    control.frameCount = 4;
    control.frameRate = 10.0f;
    ParticleGeomArray array;
    array.Bind(control);
    const struct
    {
        float now;
        // At 10 frames a second a frame lasts 0.1 s, counted from the clock at the last switch and
        // not from a multiple of the period. The switches fall at 0.12, 0.25, 0.38 and 0.49. At
        // 0.45 only 0.07 s have passed since 0.38, so frame 3 stays; after it the strip wraps to
        // 0.
        uint32_t frame;
    } steps[] = {
        {0.05f, 0}, // not more than 0.1 s since the last switch (at 0)
        {0.12f, 1}, {0.17f, 1}, {0.25f, 2}, {0.38f, 3}, {0.45f, 3}, {0.49f, 0},
    };
    for (const auto& step : steps)
    {
        array.Update(step.now);
        DX_V::PCT quads[8];
        array.WriteQuads(control, quads, 2);
        const float ua = step.frame * 0.25f;
        for (int k = 0; k < 2; ++k)
        {
            // Vertices 1 and 2 of a quad are its left top and right bottom, so they carry the
            // frame's left and right u. Frame 3 runs from 0.75 to 1, and both sprites show the
            // same frame.
            EXPECT_FLOAT_EQ(quads[4 * k + 1].u, ua) << "at " << step.now << ", sprite " << k;
            EXPECT_FLOAT_EQ(quads[4 * k + 2].u, ua + 0.25f)
                << "at " << step.now << ", sprite " << k;
        }
    }
}

// Neither a frame rate of 0 (an infinite period) nor a strip of no frames divides by zero.
TEST_F(SpriteArrayTest, DegenerateStripsStayOnOneFrame)
{
    const struct
    {
        const char* fault;
        uint32_t frames;
        float rate;
        float ub;
    } cases[] = {
        {"a strip at frame rate 0 moved on", 4, 0.0f, 0.25f},
        {"a strip of no frames does not show the whole picture", 0, 10.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        control.stripAnimation = true;
        control.frameCount = c.frames;
        control.frameRate = c.rate;
        ParticleGeomArray array;
        array.Bind(control);
        DX_V::PCT quad[4];
        // Steps of 0.15 s are longer than the 0.1 s period of the second row, so a strip with real
        // frames would switch at every update, yet they stay under the 0.2 s limit on a single
        // clock step.
        for (float now = 0.15f; now < 3.0f; now += 0.15f)
        {
            array.Update(now);
            array.WriteQuads(control, quad, 1);
            EXPECT_EQ(quad[1].u, 0.0f) << c.fault << " at " << now;
            // Four frames make one frame a quarter of the picture wide; no frames count as one,
            // which covers all of it.
            EXPECT_EQ(quad[2].u, c.ub) << c.fault << " at " << now;
        }
        EXPECT_EQ(array.FrameIndex(), 0u) << c.fault;
    }
}

TEST_F(SpriteArrayTest, UpdateAdvancesBothClocksThenMovesEverySprite)
{
    control.count.value = 3;
    ParticleGeomArray array;
    array.Bind(control);
    array.Update(0.1f);
    array.Update(0.5f); // a 0.4 s gap steps 0.2 s
    // The first update adds 0.1 and the second only 0.2, because a long gap is cut. Both clocks
    // get the same limited step.
    EXPECT_FLOAT_EQ(control.RunningTime(), 0.3f) << "the view clock";
    EXPECT_FLOAT_EQ(control.spriteSpeed.Total(), 0.3f) << "the second clock";
    ASSERT_EQ(control.calls->updated.size(), 6u);
    // Entries 0 to 2 belong to the first update, so the second one starts at 3.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(control.calls->updated[3 + i], array.Sprites()[i].get()) << "not in list order";
}
