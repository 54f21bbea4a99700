// The light effects without a device: the pulse, blink and flicker of their running time, the
// brightness multiplier, the blend colour and technique of the coloured light, and their
// records, the coloured light's older version converted on reading.
#include "tests/imagefx/TestEffects.h"

#include "document/maths/Noise.h"
#include "imagefx/light/BrightnessLight.h"
#include "imagefx/light/ColouredLight.h"
#include "imagefx/light/LightShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace imagefx_test;

namespace
{
// Tests the pulse, blink and flicker as plain functions of time first, then the two light effects
// that use them, and last the records those effects read and write. Records are laid out by hand
// with a sentinel behind them, so a reader that takes too few or too many bytes is noticed.
// Expected flickers come from a second statement of the noise formula, the other expected values
// from tables. Rows that test an effect build a new one, because an effect carries its running
// time from frame to frame.
constexpr float kTolerance = 1e-4f;

// The running time of a light after one frame of the given length from time 0.
template <class Light>
void RunFor(Light& light, float seconds)
{
    // Time 0 comes first to give the clock its start; the second call then makes one frame that
    // lasts the given seconds.
    light.AdvanceTime(0.0f);
    light.AdvanceTime(seconds);
}

// 2.5 of running time at speed 40 is one frame of 1/16 s.
constexpr float kFrameToT25AtSpeed40 = 0.0625f;

// The flicker the tests expect, stated apart from LightFlicker so that a change to its noise
// arguments or its scaling shows. Noise of -1 to 1 maps to 0 to 1: noise 0 gives 0.5, and noise of
// 1.5 gives 1.25, so a flicker may leave the range 0 to 1.
float FlickerOfThePart(float t)
{
    return static_cast<float>((ValueNoise1D(2, t * 10.0, 75.0, 0.5) + 1.0) * 0.5);
}

// Writes the base effect's part, which follows the light's own fields in both kinds of record. The
// name "stored" is looked for after reading, to show that the reader reached this part in step.
void WriteStoredBase(OutArchive& archive, const FileLinkValue& link)
{
    CountingEffect base;
    base.effectMode.SetValue(1);
    base.effectLink.SetValueQuietly(link);
    base.name = u"stored";
    base.Write(archive);
}

// A version-1 record of the plain light: raw multiplier, flicker mode, base part, sentinel. The
// multiplier is stored in hundredths, so 150 reads back as 1.5.
std::vector<uint8_t> LightRecord(unsigned int multiplier, int flickerMode)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_LightFX", 1);
        archive->WriteUInt(multiplier);
        archive->WriteInt(flickerMode);
        WriteStoredBase(archive, {u"C:\\Effects\\light.fxo", 123});
        archive->WriteInt(kSentinel);
    });
}

// Field values for a coloured light's record. Flicker mode 2 and blend mode 3 differ on purpose:
// were they equal, a reader that swapped the two neighbouring ints would pass.
struct ColouredFields
{
    unsigned int strength = 70;
    int flickerMode = 2;
    int blendMode = 3;
    COLORREF colour = 0x00123456;
    FileLinkValue link = {u"common_res.dll", 4190};
};

// Versions 1 and 2 share this layout and differ only in the header's number, so what a test sees
// change between them is the reader's conversion and not a different set of fields.
std::vector<uint8_t> ColouredRecord(int version, const ColouredFields& f)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_LightFX_II", version);
        archive->WriteUInt(f.strength);
        archive->WriteInt(f.flickerMode);
        archive->WriteInt(f.blendMode);
        archive->WriteInt(static_cast<int>(f.colour));
        WriteStoredBase(archive, f.link);
        archive->WriteInt(kSentinel);
    });
}
} // namespace

TEST(LightShapes, PulseBlinkAndFlickerOfTheRunningTime)
{
    // The pulse is (sin(t / 5) + 1) / 2: at t 2.5, sin 0.5 is 0.4794, which gives 0.7397. The
    // blink is 1 where the pulse is above one half and 0 elsewhere, so t 17 with its pulse of
    // 0.3722 is dark.
    const struct
    {
        float t;
        float pulse, blink;
    } cases[] = {
        {0.0f, 0.5f, 0.0f}, // the pulse starts at one half, which does not blink
        {2.5f, 0.7397f, 1.0f},    {7.853982f, 1.0f, 1.0f}, // sin (pi / 2)
        {23.561945f, 0.0f, 0.0f},                          // sin (3 pi / 2)
        {17.0f, 0.3722f, 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(LightPulse(c.t), c.pulse, kTolerance) << "T " << c.t;
        // Compared exactly, since the blink is either 0 or 1 with nothing between; the pulse needs
        // a tolerance because the table rounds it to four decimals.
        EXPECT_EQ(LightBlink(c.t), c.blink) << "T " << c.t;
    }
    // Start at the opposite ends, so that the first flicker replaces both unless it lies outside 0
    // to 1.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int step = 0; step < 4000; ++step)
    {
        const float t = step * 0.1f;
        const float flicker = LightFlicker(t);
        ASSERT_NEAR(flicker, FlickerOfThePart(t), 1e-5f) << "T " << t;
        ASSERT_GE(flicker, -0.25f) << "T " << t;
        ASSERT_LE(flicker, 1.25f) << "T " << t;
        lowest = std::min(lowest, flicker);
        highest = std::max(highest, flicker);
    }
    // The comparison above uses the same noise function on both sides, so noise stuck at one value
    // would pass it. The spread over these 400 units of time rules that out.
    EXPECT_GT(highest - lowest, 0.5f) << "a flicker that hardly moves";
}

TEST(LightEffect, DefaultsOfANewEffect)
{
    const QN_LightFX light;
    EXPECT_TRUE(light.effectLink.Value() == (FileLinkValue{u"common_res.dll", 76}));
    EXPECT_FLOAT_EQ(light.speed.Result(), 40.0f);
    EXPECT_NEAR(light.multiplier.Result(), 0.4f, 1e-7);
    EXPECT_EQ(light.flickerMode.value, 0) << "the pulse";
    // 0.4 of multiplier times the pulse's 0.5 gives 0.2; the argument, the time line's intensity,
    // scales that again, so 0.5 gives 0.1.
    EXPECT_NEAR(light.Multiplier(1.0f), 0.2f, kTolerance) << "the pulse is one half at T 0";
    EXPECT_NEAR(light.Multiplier(0.5f), 0.1f, kTolerance) << "the light fades with its time line";
}

TEST(LightEffect, MultiplierOfEachFlickerMode)
{
    const float t = 2.5f;
    // The expected value is the default 0.4 times the shape: the pulse at T 2.5 gives 0.4 * 0.7397
    // = 0.2959, the blink 0.4 * 1. Modes out of range go to the nearest end, -3 to the pulse and 9
    // to the flicker, and none of them gives a steady light.
    const struct
    {
        int mode;
        float frame; // seconds after time 0, at speed 40
        float multiplier;
    } cases[] = {
        {0, 0.0f, 0.2f},
        {1, 0.0f, 0.0f}, // the blink at T 0
        {0, kFrameToT25AtSpeed40, 0.2959f},
        {1, kFrameToT25AtSpeed40, 0.4f},
        {-3, kFrameToT25AtSpeed40, 0.2959f}, // below 1: the pulse
        {2, kFrameToT25AtSpeed40, 0.4f * FlickerOfThePart(t)},
        {9, kFrameToT25AtSpeed40, 0.4f * FlickerOfThePart(t)}, // 2 and above: the flicker
    };
    for (const auto& c : cases)
    {
        QN_LightFX light;
        light.flickerMode.SetValue(c.mode);
        RunFor(light, c.frame);
        EXPECT_NEAR(light.Multiplier(1.0f), c.multiplier, kTolerance)
            << "mode " << c.mode << " after " << c.frame << " s";
    }
}

TEST(LightEffect, RecordReadsThroughTheRegistryAndWritesBack)
{
    const std::vector<uint8_t> record = LightRecord(150, 2);
    const auto object = ReadRegisteredThenSentinel(record);
    ASSERT_TRUE(object) << "\"QN_LightFX\" not registered, or read out of step";
    auto* light = dynamic_cast<QN_LightFX*>(object.get());
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->multiplier.Result(), 1.5f, 1e-6) << "a raw value read with notification";
    EXPECT_EQ(light->flickerMode.value, 2);
    EXPECT_TRUE(light->effectLink.Value() == (FileLinkValue{u"C:\\Effects\\light.fxo", 123}));
    EXPECT_EQ(light->name, u"stored");
    // Byte equality covers the header, the field order and the base part at once, and shows that
    // reading changed nothing in a record of the current version.
    EXPECT_EQ(WrittenWithSentinel(*light), record) << "fields out of the record's order";
    const std::vector<uint8_t> cut(record.begin(), record.begin() + 30);
    EXPECT_FALSE(ReadRegisteredThenSentinel(cut)) << "a record cut short";
}

TEST(ColouredLight, DefaultsOfANewEffect)
{
    QN_LightFX_II light;
    EXPECT_TRUE(light.effectLink.Path().empty()) << "the effect comes with the record";
    EXPECT_FLOAT_EQ(light.speed.Result(), 1.0f);
    EXPECT_EQ(light.strength.Result(), 0.0f);
    EXPECT_EQ(light.colour.value, 0u) << "black";
    EXPECT_EQ(light.blendMode.value, 0);
    EXPECT_FALSE(light.IsPostProcess());
    light.effectMode.SetValue(1);
    EXPECT_FALSE(light.IsPostProcess()) << "the effect mode has no say";
}

TEST(ColouredLight, BlendColourOfTheColourStrengthAndShape)
{
    // Alpha is strength times intensity times shape: 0.5 * 1 * 0.5 = 0.25 for the pulse at T 0.
    // Modes are numbered one higher than in QN_LightFX, as 0 is steady here, and a mode out of
    // range falls back to steady where the other light takes the nearest shape.
    const struct
    {
        const char* what;
        int flickerMode;
        float intensity;
        float alpha;
    } cases[] = {
        {"steady", 0, 1.0f, 0.5f},
        {"steady, half the time line", 0, 0.5f, 0.25f},
        {"a mode outside 1 to 3 is steady", 5, 1.0f, 0.5f},
        {"pulse at T 0", 1, 1.0f, 0.25f},
        {"blink at T 0", 2, 1.0f, 0.0f},
        {"flicker at T 0", 3, 1.0f, 0.5f * FlickerOfThePart(0.0f)},
    };
    for (const auto& c : cases)
    {
        QN_LightFX_II light;
        // A COLORREF keeps red in its lowest byte, so 0xFF becomes x and 0x80 becomes y, 128 / 255
        // = 0.502. Intensity and flicker change only the alpha; the three colour parts stay as
        // they are in each row.
        light.colour.SetValue(0x000080FF); // red 255, green 128, blue 0
        light.strength.SetValue(50);
        light.flickerMode.SetValue(c.flickerMode);
        const D3DXVECTOR4 blend = light.BlendColour(c.intensity);
        EXPECT_FLOAT_EQ(blend.x, 1.0f) << c.what;
        EXPECT_NEAR(blend.y, 0.502f, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(blend.z, 0.0f) << c.what;
        EXPECT_NEAR(blend.w, c.alpha, kTolerance) << c.what;
    }
}

TEST(ColouredLight, BlendModesNameTheirTechniques)
{
    // Mode 0 blends without reading the picture beneath, while 1 to 4 need it and so make the
    // effect a post process. Modes outside 0 to 4 have no technique and must not ask for the
    // picture either.
    const struct
    {
        int mode;
        const char* technique; // null: none, and nothing drawn
        bool readsPicture;
    } cases[] = {
        {0, "Blend_Normal", false}, {1, "Blend_Screen", true}, {2, "Blend_ColorDodge", true},
        {3, "Linear_Dodge", true},  {4, "Blend_Sum", true},    {5, nullptr, false},
        {7, nullptr, false},        {-1, nullptr, false},
    };
    for (const auto& c : cases)
    {
        const char* technique = BlendTechnique(c.mode);
        if (c.technique)
            EXPECT_STREQ(technique, c.technique) << "mode " << c.mode;
        else
            EXPECT_EQ(technique, nullptr) << "mode " << c.mode << " names a technique";
        // Both effect modes must give the same answer, as the blend mode alone decides it.
        for (const int effectMode : {0, 1})
        {
            QN_LightFX_II light;
            light.blendMode.SetValue(c.mode);
            light.effectMode.SetValue(effectMode);
            EXPECT_EQ(light.IsPostProcess(), c.readsPicture)
                << "mode " << c.mode << ", effect mode " << effectMode;
        }
    }
}

TEST(ColouredLight, OlderRecordPlaysTheSumWithEffect190)
{
    // Only a stored 3 changes meaning in version 1, becoming 4; a stored 1 stays 1. The stamp goes
    // from 4190 to 190 in both version-1 rows. The counts show that reading the blend mode is
    // silent and that its conversion tells listeners once.
    const struct
    {
        const char* fault;
        int version;
        int storedBlend;
        int blend;
        int64_t stamp;
        int notifications; // of the blend mode
    } cases[] = {
        {"a version-1 record meant the sum by 3", 1, 3, 4, 190, 1},
        {"a version-1 record plays with effect 190 whatever its link", 1, 1, 1, 190, 0},
        {"a version-2 record keeps what it holds", 2, 3, 3, 4190, 0},
    };
    for (const auto& c : cases)
    {
        ColouredFields fields;
        fields.blendMode = c.storedBlend;
        QN_LightFX_II light;
        NotificationCount listener;
        light.blendMode.AppendListener(&listener);
        ASSERT_TRUE(ReadRecordThenSentinel(
            ColouredRecord(c.version, fields),
            [&](InArchive& archive, int version) { return light.Read(archive, version); }))
            << c.fault;
        // The listener is a local that dies before the light does, so it is taken off while both
        // still exist.
        light.blendMode.RemoveListener(&listener);
        EXPECT_EQ(light.blendMode.value, c.blend) << c.fault;
        EXPECT_EQ(listener.count, c.notifications) << c.fault;
        EXPECT_EQ(light.effectLink.Path(), u"common_res.dll") << c.fault;
        EXPECT_EQ(light.effectLink.Stamp(), c.stamp) << c.fault;
        EXPECT_NEAR(light.strength.Result(), 0.7f, 1e-6) << c.fault;
        EXPECT_EQ(light.flickerMode.value, 2) << c.fault;
        EXPECT_EQ(light.colour.value, 0x00123456u) << c.fault;
        EXPECT_EQ(light.name, u"stored") << c.fault;
    }
}

TEST(ColouredLight, RecordReadsThroughTheRegistryAndWritesBack)
{
    ColouredFields fields;
    // The same field values serve both versions: under version 1 the stored blend 3 must come back
    // as 4. A registry that dropped the version would leave it at 3.
    const auto older = ReadRegisteredThenSentinel(ColouredRecord(1, fields));
    ASSERT_TRUE(older) << "\"QN_LightFX_II\" not registered, or read out of step";
    auto* converted = dynamic_cast<QN_LightFX_II*>(older.get());
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->blendMode.value, 4) << "the registry must pass the version on";
    EXPECT_EQ(converted->effectLink.Stamp(), 190);

    const std::vector<uint8_t> record = ColouredRecord(2, fields);
    const auto object = ReadRegisteredThenSentinel(record);
    ASSERT_TRUE(object);
    EXPECT_EQ(WrittenWithSentinel(*object), record) << "fields out of the record's order";
    // Cuts at several depths, so that a failed read is reported both early in the record and near
    // its end, where most fields have already been taken.
    for (const size_t cut : {size_t{40}, size_t{48}, record.size() - 8})
        EXPECT_FALSE(
            ReadRegisteredThenSentinel(std::vector<uint8_t>(record.begin(), record.begin() + cut)))
            << "cut at " << cut;
}
