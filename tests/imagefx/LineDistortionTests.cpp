// The line-based distortions without a device: their records by version, read by class name,
// what the perspective sends and the stretch's amplitude by mode, and the lines each makes,
// made again when the target they were made for changes size.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/distortions/LineDistortions.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
constexpr float kLineTolerance = 1e-6f;

// The perspective record of a version: tilt A, strength, then the mode word, tilt B from
// version 3 on, and the line base's record.
std::vector<uint8_t> PerspectiveRecord(int version, unsigned int aRaw, int modeWord,
                                       unsigned int bRaw = 0)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_PerspectiveFX", version);
        archive->WriteUInt(aRaw);
        archive->WriteUInt(1);
        archive->WriteInt(modeWord);
        if (version >= 3)
            archive->WriteUInt(bRaw);
        LineEffect base;
        base.centre.value = D3DXVECTOR3(4, 5, 6);
        base.QN_LineBased::Write(archive);
        archive->WriteInt(kSentinel);
    });
}

void ExpectLine(const LineEquation& line, float a, float b, float c, const char* what)
{
    EXPECT_NEAR(line.a, a, kLineTolerance) << what;
    EXPECT_NEAR(line.b, b, kLineTolerance) << what;
    EXPECT_NEAR(line.c, c, kLineTolerance) << what;
}
} // namespace

TEST(LineDistortions, RecordsRoundTripByClassName)
{
    QN_PerspectiveFX perspective;
    perspective.tiltA.SetValue(7);
    perspective.tiltB.SetValue(8);
    perspective.strength.SetValue(9);
    perspective.mode.value = 4;
    perspective.axes.SetValue(30);
    perspective.centre.value = D3DXVECTOR3(1, 2, 3);
    ExpectRoundTrip(perspective, "perspective");
    QN_StretchFX stretch;
    stretch.mode.value = 2;
    stretch.amountA.SetValue(7);
    stretch.amountB.SetValue(8);
    stretch.axes.SetValue(45);
    ExpectRoundTrip(stretch, "stretch");
}

// The stretch's record laid out by hand from its tables, its own fields and the line base's, every
// field a value of its own: a reader that takes two of them in the wrong order (and a writer that
// writes them so) is caught, as the round trip above would not catch it.
TEST(LineDistortions, EachFieldOfTheStretchRecordIsReadFromItsPlace)
{
    const auto stretch = ReadAs<QN_StretchFX>(Written([](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_StretchFX", 1);
        archive->WriteInt(3);   // mode
        archive->WriteUInt(12); // A
        archive->WriteUInt(13); // B
        archive.WriteRecordHeader(u"QN_LineBased", 1);
        archive->WriteUInt(14); // angle of the axes
        for (float c : {15.0f, 16.0f, 17.0f})
            archive->WriteFloat(c); // centre
        LineEffect().QN_FX_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    }));
    ASSERT_TRUE(stretch) << "read out of step";
    EXPECT_EQ(stretch->mode.value, 3);
    EXPECT_EQ(stretch->amountA.value, 12u);
    EXPECT_EQ(stretch->amountB.value, 13u);
    EXPECT_EQ(stretch->axes.value, 14u);
    EXPECT_EQ(stretch->centre.value, D3DXVECTOR3(15, 16, 17));
}

TEST(LineDistortions, DefaultsOfNewEffects)
{
    const QN_PerspectiveFX perspective;
    EXPECT_TRUE(perspective.effectLink.Path().empty()) << "no built-in effect";
    EXPECT_NEAR(perspective.speed.Result(), 0.02f, 1e-7);
    EXPECT_FLOAT_EQ(perspective.strength.Scale(), 10.0f);
    EXPECT_FLOAT_EQ(perspective.tiltA.Scale(), 0.002f);
    const QN_StretchFX stretch;
    EXPECT_TRUE(stretch.effectLink.Path().empty()) << "no built-in effect";
    EXPECT_NEAR(stretch.speed.Result(), 0.05f, 1e-7);
    EXPECT_FLOAT_EQ(stretch.amountA.Scale(), 0.01f);
}

TEST(LineDistortions, OlderPerspectiveRecordsPlayTheSine)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> record;
        unsigned int aRaw, bRaw;
        int mode;
    } cases[] = {
        {"version 1, old mode 0: tilt B 0", PerspectiveRecord(1, 100, 0), 100, 0, 3},
        {"version 1, old mode 1: tilt A 0", PerspectiveRecord(1, 100, 1), 0, 100, 3},
        {"version 1, another old mode: both tilts", PerspectiveRecord(1, 100, 5), 100, 100, 3},
        {"version 2 carries the mode and no tilt B", PerspectiveRecord(2, 100, 1), 100, 0, 1},
        {"version 3 carries tilt B", PerspectiveRecord(3, 100, 2, 40), 100, 40, 2},
    };
    for (const auto& c : cases)
    {
        const auto read = ReadAs<QN_PerspectiveFX>(c.record);
        ASSERT_TRUE(read) << c.what << ": read out of step";
        EXPECT_EQ(read->tiltA.value, c.aRaw) << c.what;
        EXPECT_EQ(read->tiltB.value, c.bRaw) << c.what;
        EXPECT_EQ(read->mode.value, c.mode) << c.what;
        EXPECT_EQ(read->centre.value.y, 5.0f) << c.what << ": the line base's record";
    }
}

TEST(LineDistortions, RecordCutShortFailsTheRead)
{
    const std::vector<uint8_t> whole = PerspectiveRecord(3, 100, 0, 20);
    for (const size_t cut : {size_t{40}, size_t{52}, whole.size() - 8})
        EXPECT_FALSE(
            ReadAs<QN_PerspectiveFX>(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
}

TEST(LineDistortions, PerspectiveTiltsByMode)
{
    const struct
    {
        const char* what;
        int mode;
        unsigned int aRaw, bRaw;
        float intensity, amplitude, pAmplitude;
    } cases[] = {
        {"mode 0 tilts by I: x = 1 rad", 0, 100, 0, 1.0f, -0.0919395f, 16.829420f},
        {"mode 0 ignores tilt B", 0, 100, 400, 1.0f, -0.0919395f, 16.829420f},
        {"mode 1 tilts the other way by tilt B", 1, 0, 100, 1.0f, -0.0919395f, -16.829420f},
        {"a hidden tilt sends nothing", 0, 100, 0, 0.0f, 0.0f, 0.0f},
        {"mode 0 without tilts", 0, 0, 0, 1.0f, 0.0f, 0.0f},
        {"mode 1 without tilts", 1, 0, 0, 1.0f, 0.0f, 0.0f},
        {"the sine without tilts", 3, 0, 0, 1.0f, 0.0f, 0.0f},
        {"a negative mode without tilts", -2, 0, 0, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        QN_PerspectiveFX perspective;
        perspective.mode.value = c.mode;
        perspective.tiltA.SetValue(c.aRaw);
        perspective.tiltB.SetValue(c.bRaw);
        perspective.strength.SetValue(1);
        const PerspectiveValues values = perspective.Values(c.intensity);
        EXPECT_NEAR(values.amplitude, c.amplitude, 1e-6) << c.what;
        EXPECT_NEAR(values.pAmplitude, c.pAmplitude, 1e-4) << c.what;
    }
}

TEST(LineDistortions, StretchAmplitudeByMode)
{
    const struct
    {
        const char* what;
        int mode;
        unsigned int aRaw, bRaw;
        float amplitude;
    } cases[] = {
        {"mode 0 holds -B", 0, 50, 30, -0.15f},
        {"mode 1 holds A", 1, 30, 50, 0.15f},
        {"a negative mode holds A", -1, 30, 50, 0.15f},
        {"the sine at its start: (A - B) / 2", 3, 30, 10, 0.05f},
    };
    for (const auto& c : cases)
    {
        QN_StretchFX stretch;
        stretch.mode.value = c.mode;
        stretch.amountA.SetValue(c.aRaw);
        stretch.amountB.SetValue(c.bRaw);
        SetIntensity(stretch, 0.5f);
        stretch.AdvanceTime(0.0f);
        EXPECT_NEAR(stretch.Amplitude(), c.amplitude, 1e-6) << c.what << ", at I 0.5";
    }
}

TEST(LineDistortions, EachMakesItsLinesWhenAttached)
{
    const CurrentTarget target(256, 256);
    TextureHolder noMask;
    QN_PerspectiveFX perspective;
    perspective.centre.value = D3DXVECTOR3(128, 128, 0);
    perspective.Attach(noMask);
    ExpectLine(perspective.line1, 0, 1, -0.5f, "perspective's line 1, normalised");
    ExpectLine(perspective.line2, 1.0f / 256, 0, -1.0f / 512, "perspective's line 2 as it is");
    QN_StretchFX stretch;
    stretch.centre.value = D3DXVECTOR3(128, 128, 0);
    stretch.Attach(noMask);
    ExpectLine(stretch.line2, 1, 0, -0.5f, "stretch's line 2, normalised");
}

// A slide's first build attaches its effects before the target has a size: the lines must be
// made when one is drawn, and again when the target's size changes.
TEST(LineDistortions, LinesFollowTheTargetTheyAreDrawnOn)
{
    TextureHolder noMask;
    QN_PerspectiveFX perspective;
    perspective.centre.value = D3DXVECTOR3(128, 128, 0);
    perspective.Attach(noMask);
    ExpectLine(perspective.line2, 0, 0, 0, "no target yet: no lines");
    {
        const CurrentTarget target(256, 256);
        perspective.RefreshLines();
        ExpectLine(perspective.line1, 0, 1, -0.5f, "drawn on 256 x 256");
        ExpectLine(perspective.line2, 1.0f / 256, 0, -1.0f / 512, "unnormalised, as attached");
    }
    const CurrentTarget wider(512, 256);
    perspective.RefreshLines();
    ExpectLine(perspective.line2, 1.0f / 256, 0, -1.0f / 1024, "drawn on 512 x 256");
}
