// The plant: its record laid out by hand, its sway clock and the values its effect is given.
#include "effects/generators/Plant.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

using namespace generator_test;
using timing_test::Bytes;

namespace
{
// Sway 50, frequency 10, W magnitude 500, B magnitude 250 over a version 2 rectangle whose
// corner coordinates run 0 to 11.
Bytes PlantRecord(int version)
{
    // Corner i receives the values 3i to 3i + 2, so corner 1 must read as (3, 4, 5). The static
    // generator's record is appended to the rectangle's, which in turn closes the plant's record.
    Bytes rectangle = Bytes().Header(u"QN_SingleRectGN", 2);
    for (int i = 0; i < 12; ++i)
        rectangle.F32(static_cast<float>(i));
    return Bytes()
        .Header(u"QN_Plant", version)
        .U32(50)
        .U32(10)
        .U32(500)
        .U32(250)
        .Append(rectangle.Append(StaticGeneratorRecord()));
}

// The caller passes in the owner, and the reference returned is to the plant that this object
// works with, not to the argument. It is valid for as long as the object is kept.
QN_Plant& Attached(std::unique_ptr<QN_ParticlesObj>& object, const QN_Plant& plant)
{
    object = MakeObject(plant);
    return GeneratorOf<QN_Plant>(*object);
}
} // namespace

TEST(Plant, ReadsEveryFieldOfItsRecordWhateverItsVersion)
{
    for (const int version : {1, 4})
    {
        QN_Plant plant;
        ASSERT_TRUE(ReadRecordInto(PlantRecord(version), plant)) << "version " << version;
        EXPECT_EQ(plant.swaySpeed.value, 50u) << "stored as it stands";
        EXPECT_FLOAT_EQ(plant.frequency.Result(), 1.0f) << "raw 10 x 0.1, notified";
        EXPECT_FLOAT_EQ(plant.wMagnitude.Result(), 1.0f) << "raw 500 x 0.002";
        EXPECT_FLOAT_EQ(plant.bMagnitude.Result(), 0.5f) << "raw 250 x 0.002";
        EXPECT_EQ(plant.rectangle.corners[1].value, D3DXVECTOR3(3, 4, 5));
        EXPECT_EQ(plant.position.value, D3DXVECTOR3(4, 5, 6));
        EXPECT_EQ(plant.blendMode.value, 2) << "the textured record's blend mode";
        // The sway speed is checked as a result on the clone because reading stores it without a
        // notification. The clone has to work out 50 x 0.02 = 1 for itself.
        const auto clone = plant.Clone();
        EXPECT_FLOAT_EQ(static_cast<QN_Plant&>(*clone).swaySpeed.Result(), 1.0f)
            << "raw 50 x 0.02 in the runtime clone";
    }
}

TEST(Plant, WritesTheRecordItReadsAndIsReadByItsClassName)
{
    ExpectWrittenAsReadAndFoundByName<QN_Plant>(PlantRecord(1).Get());
    ExpectEveryCutRefused<QN_Plant>(PlantRecord(1).Get());
}

TEST(Plant, TheSwayClockIsTheEffectsTime)
{
    // The expected time is raw x 0.02 x seconds: raw 100 for 30 steps is 2 x 0.5 = 1, and raw 1
    // for a full second is 0.02.
    const struct
    {
        unsigned int raw;
        int steps; // of 1/60 s
        float time;
    } cases[] = {
        {50, 60, 1.0f},  // factor 1: one second of clock
        {100, 30, 1.0f}, // factor 2 for half a second
        {0, 60, 0.0f},   // frozen
        {1, 60, 0.02f},  // the default speed
    };
    for (const auto& c : cases)
    {
        QN_Plant plant;
        plant.swaySpeed.SetValue(c.raw);
        std::unique_ptr<QN_ParticlesObj> object;
        QN_Plant& attached = Attached(object, plant);
        // Update is given the time since the start, step / 60, and not the length of a step. The
        // plant has to find the difference from the previous call itself.
        for (int step = 1; step <= c.steps; ++step)
            attached.Update(step / 60.0f, *object);
        EXPECT_NEAR(attached.EffectValues().time, c.time, 1e-4f) << "raw " << c.raw;
    }
}

TEST(Plant, TheColoursAlphaIsTheIntensityOnlyInTheOpacityMode)
{
    // Mode 1 is the opacity mode, where alpha follows the intensity. In modes 0 and 2 the same
    // intensity of 0.25 must leave alpha at 1, and in all of them the red, green and blue parts
    // stay at 1.
    const struct
    {
        int timingMode;
        float intensity, alpha;
    } cases[] = {{1, 0.25f, 0.25f}, {1, 1.0f, 1.0f}, {0, 0.25f, 1.0f}, {2, 0.25f, 1.0f}};
    for (const auto& c : cases)
    {
        QN_Plant plant;
        plant.frequency.SetValue(10);
        plant.wMagnitude.SetValue(500);
        plant.bMagnitude.SetValue(5);
        plant.timing.timeMode.SetValue(c.timingMode);
        SetIntensity(plant, c.intensity);
        const QN_Plant::SwayValues values = plant.EffectValues();
        EXPECT_FLOAT_EQ(values.colour.w, c.alpha) << "timing mode " << c.timingMode;
        EXPECT_EQ(values.colour.x, 1.0f);
        EXPECT_EQ(values.colour.y, 1.0f);
        EXPECT_EQ(values.colour.z, 1.0f);
        EXPECT_FLOAT_EQ(values.frequency, 1.0f);
        EXPECT_FLOAT_EQ(values.wMagnitude, 1.0f);
        // Raw 5 x 0.002 gives 0.01, so a small magnitude comes through the scaling without being
        // rounded away.
        EXPECT_FLOAT_EQ(values.bMagnitude, 0.01f);
    }
}

TEST(Plant, AnAttachedPlantHoldsOneSprite)
{
    QN_Plant plant;
    plant.rectangle.SetCentred(40, 80, D3DXVECTOR3(100, 100, 0));
    std::unique_ptr<QN_ParticlesObj> object;
    // The returned plant is not needed here. The call is made for the object it builds, which must
    // hold its one sprite as soon as it is attached, before any Update.
    Attached(object, plant);
    ASSERT_EQ(object->BatchCount(), 1u);
    EXPECT_EQ(object->counts[0], 1u);
}
