// The sprite control bases: their defaults, the operations the sprite objects call, copies, and
// the runtime object each kind makes.
#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "tests/document/TimingTestSupport.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sprite_test;

TEST(SpriteControl, DefaultsAreOneOpaqueWhiteSpriteAtRealTime)
{
    TestSpriteControl control;
    EXPECT_EQ(control.count.value, 1u);
    EXPECT_EQ(control.Alpha(), 255) << "0 % transparency";
    EXPECT_EQ(control.colour.value, 0xFFFFFFu);
    EXPECT_EQ(control.frameCount, 1u);
    EXPECT_FLOAT_EQ(control.spriteSpeed.Result(), 1.0f) << "raw 100 is real time";
    EXPECT_EQ(control.spriteSpeed.value, 100u);
    TestGlowControl glow;
    EXPECT_FLOAT_EQ(glow.glowStrength.Result(), 1.0f);
    EXPECT_EQ(glow.glowColour.value, 0x000000u);
}

// The next frame is the index plus one, modulo the number of frames: after 3 of 4 comes 0. No
// frames counts as one, so the answer stays 0.
TEST(SpriteControl, TheStripFrameWrapsAndNoFramesIsOne)
{
    TestSpriteControl control;
    control.frameCount = 4;
    EXPECT_EQ(control.NextFrame(0), 1u);
    EXPECT_EQ(control.NextFrame(3), 0u);
    control.frameCount = 0;
    EXPECT_EQ(control.NextFrame(0), 0u) << "a strip of no frames must not divide by zero";
}

TEST(SpriteControl, TheBaseSegmentHoldsElevenFrames)
{
    const TestSpriteControl control;
    // Ten frames leave room for the eleventh; the segment is full once it holds eleven.
    EXPECT_FALSE(control.IsExportSegmentFull(10));
    EXPECT_TRUE(control.IsExportSegmentFull(11));
}

TEST(SpriteControl, TheTimeLineScalesOnlyTheAlphaByte)
{
    TestSpriteControl control;
    auto line = std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 0.5f);
    // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the line
    // where it is, so the test can go on changing it while the control owns it.
    timing_test::ScriptedLine& scripted = *line;
    control.timing.SetTimeLine(std::move(line));
    // Only the top byte is multiplied and then cut to a whole number: 255 * 0.5 = 127.5 gives 127,
    // or 0x7F. The result is not limited, so 0x90 doubled is 288, which leaves 288 - 256 = 32, or
    // 0x20.
    const struct
    {
        const char* fault;
        float intensity;
        uint32_t in, out;
    } cases[] = {
        {"half intensity truncates 127.5", 0.5f, 0xFF123456u, 0x7F123456u},
        {"full intensity keeps the colour", 1.0f, 0x80ABCDEFu, 0x80ABCDEFu},
        {"no intensity clears the alpha", 0.0f, 0xFF123456u, 0x00123456u},
        {"an intensity above 1 wraps the byte", 2.0f, 0x90000001u, 0x20000001u},
    };
    for (const auto& c : cases)
    {
        scripted.Set(kPhaseShown, c.intensity);
        EXPECT_EQ(control.ApplyTimeLineAlpha(c.in), c.out) << c.fault;
    }
}

TEST(SpriteControl, ACopyKeepsTheSecondClockAndDerivesTheAlpha)
{
    TestSpriteControl control;
    control.transparency.SetValue(100);
    // Two calls at different times give the clock both a total and a last time. A copy that
    // started its clock afresh would lose them and make the animation jump.
    control.spriteSpeed.Advance(0.1f);
    control.spriteSpeed.Advance(0.15f);
    const TestSpriteControl copy(control);
    EXPECT_EQ(copy.Alpha(), 0) << "100 % transparency";
    EXPECT_FLOAT_EQ(copy.spriteSpeed.Total(), control.spriteSpeed.Total());
    EXPECT_FLOAT_EQ(copy.spriteSpeed.LastTime(), 0.15f);
    EXPECT_FLOAT_EQ(copy.spriteSpeed.Result(), 1.0f) << "the mapping was lost";
}

TEST(SpriteControl, EachKindMakesItsRuntimeObjectOverAClone)
{
    TestSpriteControl plain;
    TestGlowControl glow;
    TestFXControl fx;
    const auto plainObject = plain.CreateRuntimeObject();
    const auto glowObject = glow.CreateRuntimeObject();
    const auto fxObject = fx.CreateRuntimeObject();
    const auto* array = dynamic_cast<const QN_SpriteArrayObj*>(plainObject.get());
    const auto* glowing = dynamic_cast<const QN_GlowingObj*>(glowObject.get());
    const auto* effectDrawn = dynamic_cast<const QN_FXObj*>(fxObject.get());
    // These checks have to stop the test here, because the table below reads the geometry through
    // all three pointers.
    ASSERT_TRUE(array) << "a sprite control makes a sprite array object";
    ASSERT_TRUE(glowing) << "a glow control makes a glowing object";
    ASSERT_TRUE(effectDrawn) << "an effect-drawn control makes an effect-drawn object";
    const struct
    {
        const char* name;
        const QN_ABObj* object;
        const ParticleGeomArray& geometry;
        const QN_BaseSpriteProp& source;
    } cases[] = {
        {"sprite array", array, array->geometry, plain},
        {"glowing", glowing, glowing->geometry, glow},
        {"effect-drawn", effectDrawn, effectDrawn->geometry, fx},
    };
    for (const auto& c : cases)
    {
        // The object must own a copy, so that later changes to the source do not reach it, and its
        // sprites must belong to that same copy. The one sprite comes from the default count,
        // taken over when the object was made.
        EXPECT_NE(c.object->Owned(), &c.source) << c.name << ": not a clone";
        EXPECT_EQ(c.geometry.Owner(), c.object->Owned()) << c.name << ": sprites of another";
        EXPECT_EQ(c.geometry.Sprites().size(), 1u) << c.name << ": the count was not bound";
    }
}

// The tint 0xFF8040 leaves with red and blue exchanged, as 0x4080FF. The alpha is 255 times the
// factor, cut to a whole number and then to one byte: 255 * 1.2 = 306 leaves 50, or 0x32.
// Converting a NaN to an integer is undefined in C++, so it needs its own answer, which is 0.
TEST(SpriteControl, TheColourRuleTakesTheTintAndTheAlphaTimesTheFactor)
{
    TestSpriteControl control;
    control.colour.value = 0x00FF8040;
    const struct
    {
        const char* fault;
        unsigned int transparency;
        float factor;
        uint32_t colour;
    } cases[] = {
        {"half the alpha truncates 127.5; red and blue swap", 0, 0.5f, 0x7F4080FFu},
        {"a factor above 1 wraps 306 to its low byte", 0, 1.2f, 0x324080FFu},
        {"a NaN factor packs as no alpha", 0, std::nanf(""), 0x004080FFu},
        {"full transparency hides the sprite whatever its factor", 100, 1.0f, 0x004080FFu},
    };
    for (const auto& c : cases)
    {
        control.transparency.SetValue(c.transparency);
        SpriteParticle sprite;
        sprite.alphaFactor = c.factor;
        sprite.UpdateColour(control);
        EXPECT_EQ(sprite.colour, c.colour) << c.fault;
    }
}

// The aspect is height over width, and the scaled size goes to the longer side. Size 64 at factor
// 0.5 gives 32; with aspect 2 the height is 32 and the width 16, so the halves are 16 and 8. These
// numbers are exact in floats, which allows comparing without a tolerance.
TEST(SpriteControl, TheHalfExtentsHalveTheScaledSizeAlongTheLongerSide)
{
    TestSpriteControl control;
    control.size.value = 64;
    const struct
    {
        const char* fault;
        float aspect;
        float halfWidth, halfHeight;
    } cases[] = {
        {"a tall picture: the height is the longer side", 2.0f, 8.0f, 16.0f},
        {"a wide picture: the width is the longer side", 0.5f, 16.0f, 8.0f},
        {"a square picture", 1.0f, 16.0f, 16.0f},
    };
    for (const auto& c : cases)
    {
        SpriteParticle sprite;
        sprite.sizeFactor = 0.5f;
        sprite.aspect = c.aspect;
        sprite.UpdateHalfExtents(control);
        EXPECT_EQ(sprite.halfWidth, c.halfWidth) << c.fault;
        EXPECT_EQ(sprite.halfHeight, c.halfHeight) << c.fault;
    }
}
