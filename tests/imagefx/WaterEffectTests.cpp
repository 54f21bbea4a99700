// The water effect without a device: the values it sends by default and as its fields change,
// the bump map's turn with the running time, its direction, and its record read by class name.
#include "tests/imagefx/TestEffects.h"

#include "document/resources/ResourceKeys.h"
#include "imagefx/base/EffectRuntime.h"
#include "imagefx/water/WaterEffect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imagefx_test;

namespace
{
constexpr float kTolerance = 1e-3f;
constexpr float kPi = 3.1415927f;

void ExpectFloats(const float* actual, std::initializer_list<float> expected, float tolerance,
                  const char* what)
{
    size_t i = 0;
    for (const float value : expected)
    {
        EXPECT_NEAR(actual[i], value, tolerance) << what << " [" << i << "]";
        ++i;
    }
}

// The clone a runtime object draws with, made from the effect as a slide builds it.
const QN_WaterFX& RuntimeClone(const std::unique_ptr<QVI_RenderObj>& runtime)
{
    return dynamic_cast<const QN_WaterFX&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
}

// Steps the effect's clock to the running time T, in steps the clock does not clamp.
void RunTo(QN_WaterFX& effect, float time)
{
    for (float t = 0.1f; t < time; t += 0.1f)
        effect.AdvanceTime(t);
    effect.AdvanceTime(time);
}
} // namespace

TEST(WaterEffect, DefaultsSendTheValuesOfItsDefaultFields)
{
    QN_WaterFX effect;
    EXPECT_EQ(effect.effectLink.Value(), (FileLinkValue{u"common_res.dll", 90}));
    EXPECT_EQ(effect.bumpLink.Value(), (FileLinkValue{u"common_res.dll", 89}));
    EXPECT_FLOAT_EQ(effect.speed.Result(), 1.0f);
    EXPECT_FLOAT_EQ(effect.scale.Result(), 0.6f);

    const WaterParameters values = effect.Parameters();
    ExpectFloats(values.p1, {-0.998f, -1.0f, -0.998f}, kTolerance, "P1");
    ExpectFloats(values.p2, {1.0f, 1.0327f, 1.0f}, kTolerance, "P2 (k = 999)");
    // Angle 40: (cos 40, sin 40) = (0.766, 0.643).
    ExpectFloats(values.direction1, {-45.45f * 0.766f, -45.45f * 0.643f}, 0.05f, "Direction1");
    ExpectFloats(values.direction2, {-0.0025f * 0.766f, -0.0025f * 0.643f}, 1e-5f, "Direction2");
    ExpectFloats(values.halfVector, {0.447f, 0.894f, 0.0f}, kTolerance, "Vhalf");
    ExpectFloats(values.colour, {1.0f, 1.0f, 1.0f}, 0.0f, "Color");
    EXPECT_EQ(values.shadows, 0.0f);
}

TEST(WaterEffect, BumpMapTurnsWithTheRunningTime)
{
    const struct
    {
        const char* what;
        float time;
        unsigned int bumpScaleRaw;
        float expected[4];
        float time2;
    } cases[] = {
        {"at T 0 the unturned matrix, scaled by 0.02", 0.0f, 20, {0.02f, 0, 0, 0.02f}, 0.0f},
        {"at T pi / 9 a quarter turn (4.5 rad per unit)",
         kPi / 9.0f,
         20,
         {0, -0.02f, 0.02f, 0},
         2.0f * kPi / 9.0f},
        {"bump scale 0.05", 0.0f, 50, {0.05f, 0, 0, 0.05f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        QN_WaterFX effect;
        effect.bumpScale.SetValue(c.bumpScaleRaw);
        RunTo(effect, c.time);
        const WaterParameters values = effect.Parameters();
        ExpectFloats(values.bumpTransform,
                     {c.expected[0], c.expected[1], c.expected[2], c.expected[3]}, 1e-5f, c.what);
        EXPECT_NEAR(values.time, c.time2, 1e-5f) << c.what << ": \"Time\" is twice T";
    }
}

TEST(WaterEffect, DirectionTurnsTheOtherWayFromTheDirectionEffects)
{
    const struct
    {
        unsigned int angle;
        float x, y;
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {40, 0.766f, 0.643f}};
    for (const auto& c : cases)
    {
        QN_WaterFX effect;
        effect.angle.SetValue(c.angle);
        EXPECT_NEAR(effect.Direction().x, c.x, kTolerance) << "angle " << c.angle;
        EXPECT_NEAR(effect.Direction().y, c.y, kTolerance) << "angle " << c.angle;
    }
}

// k = 2 / p - 1 is infinite at raw 0, divides by zero at raw 10000 and has no real root above
// raw 20000: there alone "P2" takes p within (0, 1), while the raw value stays as stored. Every
// other surface value, those from 1 to 2 too, gives (sqrt k + k) / (k - 1).
TEST(WaterEffect, P2FollowsTheSurfaceValueAndOnlyItsPolesAreBounded)
{
    const struct
    {
        const char* fault;
        unsigned int raw;
        bool bounded;
        float middle; // "P2".y, when not bounded
    } cases[] = {
        {"p 0 would make k infinite", 0, true, 0},
        {"p 0.5: k 3", 5000, false, 2.3660254f},
        {"p 1 would divide by zero", 10000, true, 0},
        {"p 1.25: k 0.6", 12500, false, -3.4364917f},
        {"p 1.5: k 1/3", 15000, false, -1.3660254f},
        {"p 2: k 0", 20000, false, 0.0f},
        {"p 4 would take the root of -0.5", 40000, true, 0},
    };
    for (const auto& c : cases)
    {
        QN_WaterFX effect;
        effect.surface.SetValue(c.raw);
        const WaterParameters values = effect.Parameters();
        for (const float value : values.p2)
            EXPECT_TRUE(std::isfinite(value)) << c.fault;
        if (c.bounded)
            EXPECT_GT(values.p2[1], 1.0f) << c.fault;
        else
            EXPECT_NEAR(values.p2[1], c.middle, 1e-4f) << c.fault;
        EXPECT_EQ(effect.surface.value, c.raw) << "the raw value is kept";
        EXPECT_NEAR(values.p1[0], c.raw * 0.0001f - 1.0f, kTolerance) << c.fault;
    }
}

TEST(WaterEffect, ColourChannelsComeFromTheColourref)
{
    QN_WaterFX effect;
    effect.colour.SetValue(0x000080FF); // red FF, green 80, blue 00
    ExpectFloats(effect.Parameters().colour, {1.0f, 128.0f / 255.0f, 0.0f}, 1e-6f, "Color");
}

TEST(WaterEffect, RecordReadByClassNamePlaysInItsClone)
{
    QN_WaterFX stored;
    stored.surface.SetValue(300);
    stored.bumpScale.SetValue(0);
    stored.drift.SetValue(40);
    stored.wavelength.SetValue(60);
    stored.angle.SetValue(90);
    stored.shadows.SetValue(25);
    stored.highlight.SetValue(10);
    stored.colour.SetValue(0x00336699);
    stored.bumpLink.SetValueQuietly({u"C:\\bump.png", 7});
    stored.scale.SetValue(40);
    const auto object = ReadRegisteredThenSentinel(WrittenWithSentinel(stored));
    ASSERT_TRUE(object) << "the record must read cleanly by its class name";
    const auto runtime = object->CreateRuntimeObject();
    const QN_WaterFX& clone = RuntimeClone(runtime);
    EXPECT_EQ(clone.surface.value, 300u);
    EXPECT_EQ(clone.bumpScale.value, 0u);
    EXPECT_EQ(clone.drift.value, 40u);
    EXPECT_EQ(clone.wavelength.value, 60u);
    EXPECT_EQ(clone.shadows.value, 25u);
    EXPECT_EQ(clone.highlight.value, 10u);
    EXPECT_EQ(clone.colour.value, 0x00336699u);
    EXPECT_EQ(clone.bumpLink.Value(), (FileLinkValue{u"C:\\bump.png", 7}));
    EXPECT_FLOAT_EQ(clone.scale.Result(), 0.8f);
    EXPECT_NEAR(clone.Direction().y, 1.0f, kTolerance) << "the angle read takes effect";
    const WaterParameters values = clone.Parameters();
    EXPECT_NEAR(values.shadows, 0.25f, 1e-6f);
    ExpectFloats(values.direction2, {0.0f, -0.005f}, 1e-6f, "Direction2");
    ExpectFloats(values.direction1, {0.0f, -0.5f / 0.031f}, kTolerance, "Direction1");
}

// The reader has no version branch of its own; its base record of version 1 carries no Scale,
// so the water's own 0.6 stands.
TEST(WaterEffect, BaseRecordWithoutScaleKeepsTheWatersOwn)
{
    QN_WaterFX stored;
    // A version-1 base record is the version-4 one without Scale, quad, integer and phase.
    const auto bytes = Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_WaterFX", 1);
        for (unsigned int raw : {20u, 20u, 20u, 20u, 40u, 0u, 0u})
            archive->WriteUInt(raw);
        archive->WriteInt(0xFFFFFF);
        WriteFileLink(archive, stored.bumpLink);
        archive.WriteRecordHeader(u"QN_FX_Constructor", 1);
        archive->WriteUInt(50);
        archive->WriteInt(0);
        WriteRenderTextureKey(archive, stored.key);
        WriteFileLink(archive, stored.effectLink);
        stored.QN_ABObj_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    });
    const auto object = ReadRegisteredThenSentinel(bytes);
    ASSERT_TRUE(object);
    EXPECT_FLOAT_EQ(dynamic_cast<const QN_WaterFX&>(*object).scale.Result(), 0.6f);
}
