// The centre-based distortions without a device: their records by version, read by class name,
// the amplitude and angle of their motion modes, what the radial wave and the rotation send,
// and the centre over a target or picture without size.
#include "tests/imagefx/TestEffects.h"

#include "document/resources/DocumentSlot.h"
#include "imagefx/distortions/BendEffect.h"
#include "imagefx/distortions/ExpandEffect.h"
#include "imagefx/distortions/RadialWaveEffect.h"
#include "imagefx/distortions/RotationEffect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imagefx_test;

namespace
{
constexpr float kPi = 3.1415927f;

// The record of a centre-based effect: its own header and fields, then the centre's record.
template <class WriteFields>
std::vector<uint8_t> CentredRecord(const char16_t* className, int version, WriteFields fields)
{
    // The sentinel follows the last byte of the centre's record, so a reader that takes one field
    // too many or too few does not find it where it should be.
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(className, version);
        fields(archive);
        // A rotation only lends its base part here. The qualified call below skips the class's own
        // Write, so no header or field of a rotation lands in the record, just the centre 4, 5, 6
        // that the tests look for afterwards.
        QN_RotationFX base;
        base.centre.value = D3DXVECTOR3(4, 5, 6);
        base.QN_CentralBased::Write(archive);
        archive->WriteInt(kSentinel);
    });
}

} // namespace

TEST(CentreDistortions, RecordsRoundTripByClassName)
{
    // Neighbouring fields get different values, so a field that is dropped or read into its
    // neighbour changes the result.
    QN_ExpandFX expand;
    expand.amountA.SetValue(7);
    expand.amountB.SetValue(8);
    expand.mode.value = 4;
    expand.centre.value = D3DXVECTOR3(1, 2, 3);
    ExpectRoundTrip(expand, "expand");
    QN_RadialWaveFX rings;
    rings.amplitude.SetValue(7);
    rings.ringSpacing.SetValue(8);
    rings.wavelength.SetValue(9);
    rings.direction.value = 1;
    ExpectRoundTrip(rings, "radial wave");
    QN_RotationFX rotation;
    rotation.ellipseRatio.SetValue(500);
    rotation.ellipseAngle.value = 30;
    rotation.reverse.value = 1;
    ExpectRoundTrip(rotation, "rotation");
    QN_BendFX bend;
    bend.angleA.SetValue(7);
    bend.angleB.SetValue(8);
    bend.bend.SetValue(9);
    bend.mode.value = 1;
    ExpectRoundTrip(bend, "bend");
}

TEST(CentreDistortions, DefaultsOfNewEffects)
{
    const QN_ExpandFX expand;
    EXPECT_NEAR(expand.amountA.Result(), 0.25f, 1e-6);
    EXPECT_TRUE((expand.effectLink.Value() == FileLinkValue{u"common_res.dll", 102}));
    EXPECT_NEAR(expand.speed.Result(), 1.0f, 1e-6);
    const QN_RadialWaveFX rings;
    EXPECT_TRUE((rings.effectLink.Value() == FileLinkValue{u"common_res.dll", 103}));
    EXPECT_NEAR(rings.speed.Result(), 50.0f, 1e-5) << "raw 50 at the base's scale 1";
    const QN_RotationFX rotation;
    EXPECT_TRUE(rotation.effectLink.Path().empty()) << "no built-in effect";
    // A speed of 0.005 is one raw unit: RotationTurnsInItsEllipse sets raw 200 to get 1 radian a
    // second, and 200 x 0.005 = 1.
    EXPECT_NEAR(rotation.speed.Result(), 0.005f, 1e-7);
    const QN_BendFX bend;
    EXPECT_TRUE(bend.effectLink.Path().empty()) << "no built-in effect";
    EXPECT_NEAR(bend.speed.Result(), 0.02f, 1e-7);
}

TEST(CentreDistortions, OlderRecordsShiftTheModes)
{
    // The three integers are A, B and the mode, the same layout as version 2. Only the meaning of
    // the mode differs, so the version in the header decides whether the stored 0 becomes 2 or
    // stays as it is.
    const auto expand = ReadAs<QN_ExpandFX>(CentredRecord(u"QN_ExpandFX", 1, [](OutArchive& a) {
        a->WriteUInt(50);
        a->WriteUInt(0);
        a->WriteInt(0);
    }));
    ASSERT_TRUE(expand) << "read out of step";
    EXPECT_EQ(expand->mode.value, 2) << "a version-1 expand in mode 0 plays the triangle";
    EXPECT_EQ(expand->centre.value.y, 5.0f) << "the centre's record";
    // The bend's shift is not the expand's: here a stored 0 becomes 3, there it becomes 2.
    const auto bend = ReadAs<QN_BendFX>(CentredRecord(u"QN_BendFX", 1, [](OutArchive& a) {
        a->WriteUInt(1);
        a->WriteUInt(2);
        a->WriteUInt(3);
        a->WriteInt(0);
    }));
    ASSERT_TRUE(bend) << "read out of step";
    EXPECT_EQ(bend->mode.value, 3) << "a version-1 bend in mode 0 plays the sine";
    // Raw 3 at 0.02 a unit gives 0.06, which also shows that the third integer is the bend and not
    // an angle.
    EXPECT_NEAR(bend->bend.Result(), 0.06f, 1e-6);
    // A version-1 radial wave carries none of its fields.
    const auto rings =
        ReadAs<QN_RadialWaveFX>(CentredRecord(u"QN_RadialWaveFX", 1, [](OutArchive&) {}));
    // The centre's record comes straight after the header here. A reader that looked for the later
    // fields would eat into it and lose its place; instead the fields keep their defaults, which
    // the values below spell out.
    ASSERT_TRUE(rings) << "read out of step";
    const RadialWaveValues values = rings->Values(800, 600);
    EXPECT_NEAR(values.amplitude, 0.0125f, 1e-7);
    EXPECT_NEAR(values.frequency, 166.67f, 0.01f);
    EXPECT_NEAR(rings->wavelength.Result(), 75.0f, 1e-5);
}

TEST(CentreDistortions, ExpandAmplitudeByMode)
{
    const struct
    {
        const char* fault;
        int mode;
        // Raw B counts 0.005 a unit, so 40 is 0.2. Raw phase counts hundredths of a turn, so 25 is
        // a quarter turn.
        unsigned int bRaw, phaseRaw;
        float intensity;
        // The signed amplitude is split by its sign into two magnitudes, and the side that does
        // not apply is 0. Holding -B with B = 0.2 therefore gives a swell of 0 and a shrink of
        // 0.2, not a negative number.
        float swell, shrink;
    } cases[] = {
        {"mode 0 holds A", 0, 0, 0, 1.0f, 0.25f, 0.0f},
        {"mode 0 holds A at the intensity", 0, 0, 0, 0.5f, 0.125f, 0.0f},
        {"mode 1 holds -B", 1, 40, 0, 1.0f, 0.0f, 0.2f},
        {"mode 1 holds -B at the intensity", 1, 40, 0, 0.5f, 0.0f, 0.1f},
        {"a negative mode holds -B", -1, 40, 0, 1.0f, 0.0f, 0.2f},
        {"the triangle a quarter turn on", 2, 0, 25, 1.0f, 0.2146f, 0.0f},
        {"the sine a quarter turn on", 3, 0, 25, 1.0f, 0.25f, 0.0f},
    };
    for (const auto& c : cases)
    {
        QN_ExpandFX expand;
        expand.mode.value = c.mode;
        expand.amountB.SetValue(c.bRaw);
        expand.phase.SetValue(c.phaseRaw);
        SetIntensity(expand, c.intensity);
        // A step at time 0 adds no motion, so the phase alone decides where the wave stands.
        expand.AdvanceTime(0.0f);
        const auto amplitude = expand.AmplitudeValues();
        EXPECT_NEAR(amplitude[0], c.swell, 1e-4) << c.fault;
        EXPECT_NEAR(amplitude[1], c.shrink, 1e-4) << c.fault;
    }
}

TEST(CentreDistortions, BendAngleByMode)
{
    const struct
    {
        const char* fault;
        int mode;
        // Raw angles count 0.002 a unit: 100 is 0.2 and 50 is 0.1. The rest position is the middle
        // between A and -B, (0.2 - 0.1) / 2 = 0.05, and the sine's peak lies 0.15 above it, at A.
        float angle; // for A 0.2, B 0.1
    } cases[] = {
        {"mode 0 holds -A", 0, -0.2f},
        {"mode 1 holds A", 1, 0.2f},
        {"the sine a quarter turn on swings to A", 3, 0.2f},
        {"a negative mode holds A", -2, 0.2f},
        {"a mode without a wave rests half way, at (A - B) / 2", 7, 0.05f},
    };
    for (const auto& c : cases)
    {
        QN_BendFX bend;
        bend.angleA.SetValue(100);
        bend.angleB.SetValue(50);
        bend.mode.value = c.mode;
        bend.phase.SetValue(25);
        bend.AdvanceTime(0.0f);
        EXPECT_NEAR(bend.BendAngle(), c.angle, 1e-5) << c.fault;
        for (int step = 1; step <= 5; ++step)
            bend.AdvanceTime(0.2f * step);
        // Modes 2 to 4 are left out because they may move during the second just stepped. The
        // others, negative and unknown ones included, must still hold the angle checked at time 0.
        if (c.mode < 2 || c.mode > 4)
            EXPECT_NEAR(bend.BendAngle(), c.angle, 1e-6) << c.fault << ": constant in time";
    }
}

TEST(CentreDistortions, RadialWaveValues)
{
    QN_RadialWaveFX rings;
    // The second factor is height over width, 768 / 1024 = 0.75, while the first stays 1. Without
    // a width the division is skipped and the factor is 0.
    EXPECT_NEAR(rings.Values(1024, 768).bgScaleFactor[1], 0.75f, 1e-6);
    EXPECT_EQ(rings.Values(1024, 768).bgScaleFactor[0], 1.0f);
    EXPECT_EQ(rings.Values(0, 768).bgScaleFactor[1], 0.0f) << "a picture without width";
    for (int step = 1; step <= 5; ++step)
        rings.AdvanceTime(0.2f * step);
    // One second at the default speed of 50 arrives as a time of 4; the direction only chooses its
    // sign. It is applied when the values are asked for, so the change below flips the time
    // already gathered without another step.
    EXPECT_NEAR(rings.Values(1024, 768).time, -4.0f, 1e-4) << "inwards while the direction is 0";
    rings.direction.value = 1;
    EXPECT_NEAR(rings.Values(1024, 768).time, 4.0f, 1e-4) << "outwards with the direction set";
    SetIntensity(rings, 0.5f);
    EXPECT_NEAR(rings.Values(1024, 768).amplitude, 0.00625f, 1e-7);
}

TEST(CentreDistortions, RotationTurnsInItsEllipse)
{
    // The values are _11, _12, _21, _22 after a quarter turn, where cosine is 0 and sine 1. With K
    // = 0.5 the pair 1, -1 becomes 1 x 0.5 = 0.5 and -1 / 0.5 = -2; turning the ellipse by 90
    // degrees swaps its axes, hence 2 and -0.5. A K of 0 has to be replaced, as _21 divides by it.
    const struct
    {
        const char* fault;
        unsigned int ratioRaw, ellipseAngle;
        int reverse;
        float values[4];
    } cases[] = {
        {"K 1 is the plain turn", 1000, 0, 0, {0, 1, -1, 0}},
        {"K 0 counts as 1", 0, 0, 0, {0, 1, -1, 0}},
        {"K 0.5 scales _12 and divides _21", 500, 0, 0, {0, 0.5f, -2, 0}},
        {"the ellipse turned by 90 degrees", 500, 90, 0, {0, 2, -0.5f, 0}},
        {"reversed turns the other way", 1000, 0, 1, {0, -1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        QN_RotationFX rotation;
        rotation.speed.SetValue(200); // 1 radian a second
        rotation.ellipseRatio.SetValue(c.ratioRaw);
        rotation.ellipseAngle.value = c.ellipseAngle;
        rotation.reverse.value = c.reverse;
        float t = 0.0f;
        // The loop watches the speed's own total instead of the time passed in, so it does not
        // matter how the first step is counted. It stops with at most 0.1 radian to go and, at 0.1
        // a step, cannot overshoot.
        while (rotation.speed.Total() < kPi / 2 - 0.1f)
            rotation.AdvanceTime(t += 0.1f);
        // At 1 radian a second the angle still to go is also the number of seconds to add, which
        // lands the total on a quarter turn.
        rotation.AdvanceTime(t + (kPi / 2 - rotation.speed.Total()));
        // The reversed case turns to minus a quarter turn, so only the size is compared. The check
        // is fatal because the matrix values below hold for this angle alone.
        ASSERT_NEAR(std::fabs(rotation.Angle()), kPi / 2, 1e-5) << c.fault;
        const auto m = rotation.CoordTransform();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m[i], c.values[i], 1e-5) << c.fault << ", value " << i;
    }
}

TEST(CentreDistortions, RotationFadesOnlyInTheOpacityMode)
{
    for (const int mode : {0, 1, 2})
    {
        QN_RotationFX rotation;
        SetIntensity(rotation, 0.5f);
        rotation.timing.timeMode.value = mode;
        // Intensity 0.5 reaches the alpha in timing mode 1 only; in modes 0 and 2 the alpha stays
        // 1, and the first colour channel is 1 in all three.
        const RotationValues values = rotation.Values();
        EXPECT_EQ(values.mixColour[0], 1.0f);
        EXPECT_NEAR(values.mixColour[3], mode == 1 ? 0.5f : 1.0f, 1e-6) << "timing mode " << mode;
    }
}

TEST(CentreDistortions, CentreOverATargetOrPictureWithoutSizeIsZero)
{
    QN_BendFX bend;
    bend.centre.value = D3DXVECTOR3(100, 50, 0);
    {
        // The target counts only inside its block, which is why each size has a block of its own.
        // The centre is divided by the size: 100 / 400 and 50 / 200 are both 0.25.
        CurrentTarget target(400, 200);
        const auto onTarget = bend.CentreOnTarget();
        EXPECT_FLOAT_EQ(onTarget[0], 0.25f);
        EXPECT_FLOAT_EQ(onTarget[1], 0.25f);
    }
    {
        CurrentTarget none(0, 0);
        const auto onTarget = bend.CentreOnTarget();
        EXPECT_EQ(onTarget[0], 0.0f) << "a target without size";
        EXPECT_EQ(onTarget[1], 0.0f) << "a target without size";
        QN_RotationFX rotation;
        rotation.centre.value = D3DXVECTOR3(100, 50, 0);
        EXPECT_EQ(rotation.Values().offset[0], 0.0f) << "no infinite offset";
        EXPECT_EQ(rotation.Values().offset[1], 0.0f) << "no infinite offset";
    }
    EXPECT_EQ(bend.CentreOnTarget()[0], 0.0f) << "without a view";
    const auto onPicture = bend.CentreOnPicture();
    EXPECT_EQ(onPicture[0], 0.0f) << "the default layer frame has no picture";
    EXPECT_EQ(onPicture[1], 0.0f);
}

// The records of the versions written today, laid out by hand from their tables, every field a
// value of its own: a reader that takes two fields in the wrong order (and a writer that writes
// them so) is caught, as a round trip would not catch it.
TEST(CentreDistortions, EachFieldOfTheCurrentRecordsIsReadFromItsPlace)
{
    // The raw values are compared, not the scaled results, so a changed scale does not hide or
    // fake a misplaced field.
    const auto expand = ReadAs<QN_ExpandFX>(CentredRecord(u"QN_ExpandFX", 2, [](OutArchive& a) {
        a->WriteUInt(11); // A
        a->WriteUInt(12); // B
        a->WriteInt(4);   // mode
    }));
    ASSERT_TRUE(expand) << "expand: read out of step";
    EXPECT_EQ(expand->amountA.value, 11u);
    EXPECT_EQ(expand->amountB.value, 12u);
    EXPECT_EQ(expand->mode.value, 4) << "version 2 keeps its mode";
    // The centre is read after the class's own fields, so its arriving intact shows that they took
    // exactly their share of the record.
    EXPECT_EQ(expand->centre.value, D3DXVECTOR3(4, 5, 6));

    const auto rings =
        ReadAs<QN_RadialWaveFX>(CentredRecord(u"QN_RadialWaveFX", 3, [](OutArchive& a) {
            a->WriteUInt(21); // amplitude
            a->WriteUInt(22); // ring spacing
            a->WriteUInt(23); // wavelength
            a->WriteInt(1);   // direction
        }));
    ASSERT_TRUE(rings) << "radial wave: read out of step";
    EXPECT_EQ(rings->amplitude.value, 21u);
    EXPECT_EQ(rings->ringSpacing.value, 22u);
    EXPECT_EQ(rings->wavelength.value, 23u);
    EXPECT_EQ(rings->direction.value, 1);
    EXPECT_EQ(rings->centre.value, D3DXVECTOR3(4, 5, 6));

    const auto rotation =
        ReadAs<QN_RotationFX>(CentredRecord(u"QN_RotationFX", 1, [](OutArchive& a) {
            a->WriteUInt(31); // K
            a->WriteUInt(32); // ellipse angle
            a->WriteInt(33);  // reverse
        }));
    ASSERT_TRUE(rotation) << "rotation: read out of step";
    EXPECT_EQ(rotation->ellipseRatio.value, 31u);
    EXPECT_EQ(rotation->ellipseAngle.value, 32u);
    // The 33 comes back as 33: reading does not reduce the flag to 0 or 1.
    EXPECT_EQ(rotation->reverse.value, 33);
    EXPECT_EQ(rotation->centre.value, D3DXVECTOR3(4, 5, 6));

    const auto bend = ReadAs<QN_BendFX>(CentredRecord(u"QN_BendFX", 2, [](OutArchive& a) {
        a->WriteUInt(41); // A
        a->WriteUInt(42); // B
        a->WriteUInt(43); // bend
        a->WriteInt(2);   // mode
    }));
    ASSERT_TRUE(bend) << "bend: read out of step";
    EXPECT_EQ(bend->angleA.value, 41u);
    EXPECT_EQ(bend->angleB.value, 42u);
    EXPECT_EQ(bend->bend.value, 43u);
    EXPECT_EQ(bend->mode.value, 2) << "version 2 keeps its mode";
    EXPECT_EQ(bend->centre.value, D3DXVECTOR3(4, 5, 6));
}
