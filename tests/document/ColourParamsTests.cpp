/*
 * Checks how two colour parameters turn whole-number settings into values to draw with: a
 * transparency percentage into an alpha byte, and hue, saturation and brightness into float RGBA.
 * Both tables hold one setting per row and print the row's fault text on failure. The last test
 * drives the HSB conversion through notification and copying, where the computed colour must
 * follow its own three inputs and not those of another object.
 */
#include "document/params/ColourParams.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SmartColorAlpha, TransparencyMapsToTheAlphaByte)
{
    const struct
    {
        const char* fault;
        unsigned int transparency;
        // What is left of 100 % is scaled to 255 and cut, not rounded: 1 % gives 0.99 * 255 =
        // 252.45 and so 252. At 101 % the result is -2.55, cut to -2, whose low byte is 254.
        unsigned int alpha;
    } cases[] = {
        {"opaque is not 255", 0, 255},
        {"1 % not truncated toward zero", 1, 252},
        {"10 %", 10, 229},
        {"50 % rounded instead of truncated", 50, 127},
        {"99 %", 99, 2},
        {"invisible is not 0", 100, 0},
        {"101 % is not the low byte of -2", 101, 254},
        {"a raw value beyond 32-bit conversion is not byte 0", 0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases)
    {
        SmartColorAlpha colour;
        colour.transparency.SetValue(c.transparency);
        EXPECT_EQ(colour.Alpha(), c.alpha) << c.fault;
    }
    EXPECT_EQ(SmartColorAlpha().colour.value, 0xFFFFFFu) << "the default colour is not white";
    EXPECT_EQ(SmartColorAlpha().Alpha(), 255u);
}

TEST(SmartColorHSB, ColourFollowsHueSaturationAndBrightness)
{
    const struct
    {
        const char* fault;
        unsigned int hue, saturation, brightness;
        // A sector spans 60 degrees. Hue 400 stays with the rule of sector 5 and the fraction 400
        // / 60 - 6 = 0.667, so blue is 0.5 * (1 - 0.667) = 0.167. At 360 the fraction is 0, which
        // makes blue equal to red.
        float r, g, b;
    } cases[] = {
        {"hue 30 in the first sector", 30, 100, 100, 1.0f, 0.5f, 0.0f},
        {"no saturation is not grey at the brightness", 200, 0, 40, 0.4f, 0.4f, 0.4f},
        {"hue 120 is not green", 120, 100, 100, 0.0f, 1.0f, 0.0f},
        {"hue 180 half saturated", 180, 50, 80, 0.4f, 0.8f, 0.8f},
        {"hue 240 is not blue", 240, 100, 100, 0.0f, 0.0f, 1.0f},
        {"hue 300 sector 5", 300, 100, 100, 1.0f, 0.0f, 1.0f},
        {"hue 360 is not (v, p, v)", 360, 100, 100, 1.0f, 0.0f, 1.0f},
        {"a hue past 360 is not the last sector's rule", 400, 100, 50, 0.5f, 0.0f, 0.1666667f},
    };
    for (const auto& c : cases)
    {
        SmartColorHSB colour;
        colour.SetHSB(c.hue, c.saturation, c.brightness);
        EXPECT_NEAR(colour.Colour().r, c.r, 1e-5f) << c.fault;
        EXPECT_NEAR(colour.Colour().g, c.g, 1e-5f) << c.fault;
        EXPECT_NEAR(colour.Colour().b, c.b, 1e-5f) << c.fault;
        EXPECT_EQ(colour.Colour().a, 1.0f) << c.fault;
    }
}

TEST(SmartColorHSB, RecomputesOnEveryNotifiedChangeAndOnCopy)
{
    SmartColorHSB colour;
    colour.saturation.SetValue(100);
    colour.brightness.SetValue(100);
    EXPECT_NEAR(colour.Colour().r, 1.0f, 1e-6f) << "a brightness change did not recompute";
    colour.hue.SetValue(120);
    EXPECT_NEAR(colour.Colour().g, 1.0f, 1e-6f) << "a hue change did not recompute";
    EXPECT_NEAR(colour.Colour().r, 0.0f, 1e-6f);

    colour.SetHSB(240, 100, 100);
    EXPECT_EQ(colour.hue.UndoControl().LastValue(), 240u) << "SetHSB left the undo value behind";

    auto copy = std::make_unique<SmartColorHSB>(colour);
    EXPECT_NEAR(copy->Colour().b, 1.0f, 1e-6f) << "the copy's colour was not recomputed";
    // Turning the copy red must leave the original blue: the copy has to listen to its own fields,
    // not to those it was copied from.
    copy->hue.SetValue(0);
    EXPECT_NEAR(copy->Colour().r, 1.0f, 1e-6f) << "the copy does not listen to its own hue";
    EXPECT_NEAR(colour.Colour().b, 1.0f, 1e-6f) << "the original heard the copy";
    EXPECT_EQ(colour.hue.ListenerCount(), 2u) << "the copy listens to the original";
}
