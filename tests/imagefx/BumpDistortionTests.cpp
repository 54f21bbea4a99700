// The flame layer's heat distortion without a device: its defaults, the values a step sends,
// its clock, and the proportions of its bump map.
#include "imagefx/layers/BumpDistortion.h"

#include <gtest/gtest.h>

TEST(BumpDistortion, DefaultsAreTheModulesPicturesAndAFaintShimmer)
{
    const BumpDistortion distortion;
    EXPECT_EQ(distortion.bumpMap.Path(), u"common_res.dll");
    EXPECT_EQ(distortion.bumpMap.Stamp(), 62);
    EXPECT_EQ(distortion.effectLink.Path(), u"common_res.dll");
    EXPECT_EQ(distortion.effectLink.Stamp(), 63);
    EXPECT_FLOAT_EQ(distortion.speed.Result(), 0.05f);
    const BumpDistortionValues values = distortion.Values();
    EXPECT_FLOAT_EQ(values.strength, 0.0025f) << "\"stenght\"";
    EXPECT_FLOAT_EQ(values.bumpScale[0], 0.208f);
    EXPECT_FLOAT_EQ(values.bumpScale[1], 0.208f) << "a square quad keeps the map square";
    EXPECT_EQ(values.offset[0], 0.0f);
    EXPECT_EQ(values.offset[1], 0.0f);
}

TEST(BumpDistortion, TheBumpMapScrollsAlongTheDiagonal)
{
    BumpDistortion distortion;
    // Ten seconds of layer time in frames at most 0.2 s apart.
    for (int frame = 1; frame <= 100; ++frame)
        distortion.StepClock(frame * 0.1f);
    BumpDistortionValues values = distortion.Values();
    EXPECT_NEAR(values.offset[0], 0.5f, 1e-5f);
    EXPECT_NEAR(values.offset[1], -0.5f, 1e-5f);
    // Back in time: the step restarts from there, without a jump either way.
    distortion.StepClock(3.0f);
    EXPECT_NEAR(distortion.Values().offset[0], 0.5f, 1e-5f) << "a backward step moved the map";
    distortion.StepClock(3.1f);
    values = distortion.Values();
    EXPECT_NEAR(values.offset[0], 0.505f, 1e-5f);
    EXPECT_NEAR(values.offset[1], -0.505f, 1e-5f);
    // A long pause is one step of at most 0.2 s.
    distortion.StepClock(60.0f);
    EXPECT_NEAR(distortion.Values().offset[0], 0.515f, 1e-5f);
}

TEST(BumpDistortion, TheBumpMapKeepsItsProportionsOverThePicture)
{
    const struct
    {
        const char* fault;
        uint32_t width, height;
        float aspect;
    } cases[] = {
        {"a 4:3 picture", 1024, 768, 0.75f},
        {"a tall picture", 300, 600, 2.0f},
        {"a picture without width divided by 0", 0, 600, 1.0f},
    };
    for (const auto& c : cases)
    {
        BumpDistortion distortion;
        distortion.SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(distortion.aspect, c.aspect) << c.fault;
        EXPECT_FLOAT_EQ(distortion.Values().bumpScale[1], 0.208f * c.aspect) << c.fault;
    }
}

TEST(BumpDistortion, WithoutAnEffectNothingSteps)
{
    BumpDistortion distortion;
    EXPECT_FALSE(distortion.LoadResources()) << "an effect without a device";
    distortion.AdvanceTime(0.1f);
    distortion.AdvanceTime(0.2f);
    EXPECT_EQ(distortion.Values().offset[0], 0.0f);
    EXPECT_EQ(distortion.speed.LastTime(), 0.0f);
}
