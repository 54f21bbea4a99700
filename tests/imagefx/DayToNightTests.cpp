// The day-to-night grading without a device: its record read by class name, the soft-light
// colour of its runtime clone, and what it sends at an intensity.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/base/EffectRuntime.h"
#include "imagefx/grading/DayToNight.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
// A record whose stored soft-light floats disagree with its hue, saturation and brightness.
std::vector<uint8_t> GradingRecord(COLORREF multiply, unsigned int desaturationRaw)
{
    // The order of these writes is the record's layout: the reader takes the fields by position,
    // so one field added or moved here puts each later one out of step, and the sentinel shows it.
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_DayToNight", 1);
        archive->WriteInt(static_cast<int>(multiply));
        archive->WriteUInt(0);  // hue
        archive->WriteUInt(0);  // saturation
        // With saturation 0 this brightness alone makes a grey of 0.5, so a recomputed colour is
        // easy to tell from the stored red of 0.9.
        archive->WriteUInt(50); // brightness
        for (const float stored : {0.9f, 0.1f, 0.3f, 0.2f})
            archive->WriteFloat(stored);
        archive->WriteUInt(desaturationRaw);
        QN_DayToNight base;
        // The qualified call passes by the virtual override and appends just the base part, where
        // a plain Write would nest a whole second grading record.
        base.QN_FX_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    });
}

std::unique_ptr<QN_DayToNight> ReadGrading(const std::vector<uint8_t>& bytes)
{
    auto object = ReadRegisteredThenSentinel(bytes);
    auto* grading = dynamic_cast<QN_DayToNight*>(object.get());
    if (!grading)
        return nullptr;
    // Ownership moves only once the cast has succeeded; on the null return above, the first
    // pointer still deletes the object.
    object.release();
    return std::unique_ptr<QN_DayToNight>(grading);
}
} // namespace

TEST(DayToNight, DefaultsOfANewGrading)
{
    const QN_DayToNight grading;
    EXPECT_EQ(grading.multiplyColour.value, 0u) << "black";
    EXPECT_EQ(grading.desaturation.Result(), 0.0f);
    EXPECT_TRUE(grading.effectLink.Path().empty()) << "no built-in effect";
    EXPECT_FLOAT_EQ(grading.speed.Result(), 1.0f);
}

TEST(DayToNight, StoredColourIsReadAsStoredAndRecomputedInTheClone)
{
    const std::vector<uint8_t> record = GradingRecord(0xFF, 100);
    const auto read = ReadGrading(record);
    ASSERT_TRUE(read) << "read out of step";
    EXPECT_FLOAT_EQ(read->softLight.Colour().r, 0.9f) << "the reader takes the floats as stored";
    EXPECT_EQ(WrittenWithSentinel(*read), record) << "the record written is the record read";

    const auto runtime = read->CreateRuntimeObject();
    // The reference points into the effect held by the runtime object, so that object has to stay
    // alive through the checks below.
    const auto& clone =
        static_cast<const QN_DayToNight&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
    const DayToNightValues values = clone.Values(1.0f);
    const float soft[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // A COLORREF keeps red in its low byte, so 0xFF becomes red 1 with green and blue 0.
    const float mul[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(values.softLightColour[i], soft[i]) << "hue 0, saturation 0, brightness 50";
        EXPECT_FLOAT_EQ(values.mulColour[i], mul[i]) << "COLORREF 0xFF is pure red";
    }
    EXPECT_FLOAT_EQ(values.desaturate, 1.0f) << "raw 100";
}

TEST(DayToNight, FadeGrowsAlongAQuarterSine)
{
    // The expected fade is sin(intensity x pi / 2): half intensity gives sin(45 degrees) =
    // 0.7071068, where a linear fade would give 0.5.
    const struct
    {
        float intensity, fade;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.7071068f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        QN_DayToNight grading;
        SetIntensity(grading, c.intensity);
        EXPECT_NEAR(grading.Values(grading.Intensity()).fade, c.fade, 1e-6) << "I " << c.intensity;
    }
}

TEST(DayToNight, RecordCutShortFailsTheRead)
{
    const std::vector<uint8_t> whole = GradingRecord(0x102030, 10);
    // The last cut takes more than the sentinel's own int, so it reaches into the base record. A
    // cut must stay below the record's size, or the iterator range would run past its end.
    for (const size_t cut : {size_t{40}, size_t{60}, whole.size() - 8})
        EXPECT_FALSE(ReadGrading(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
}
