// The Ambervane distortions without a device: their records read by class name (the linear
// one through its base's record, the radial one by version), the phase they share, and what
// each sends besides it.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/distortions/AmbervaneEffects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imagefx_test;

namespace
{
// Lays out a radial record by hand. The axis flag exists from version 2 on, so for version 1 the
// argument is ignored and the centre's record follows the amplitude at once.
std::vector<uint8_t> RadialRecord(int version, unsigned int amplitudeRaw, int axisFlag)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_AmbervaneRadial", version);
        archive->WriteUInt(amplitudeRaw);
        if (version >= 2)
            archive->WriteInt(axisFlag);
        CentreEffect base;
        base.centre.value = D3DXVECTOR3(4, 5, 6);
        // The qualified call writes the base's part alone, without the header of a derived class.
        base.QN_CentralBased::Write(archive);
        // The sentinel follows the last field, so a reader that takes too few or too many bytes
        // does not find it in its place and the test reports the record as read out of step.
        archive->WriteInt(kSentinel);
    });
}
} // namespace

TEST(Ambervane, RecordsRoundTripByClassName)
{
    QN_AmbervaneLinear linear;
    linear.amount.SetValue(100);
    linear.angle.SetValue(30);
    linear.scale.SetValue(25);
    ExpectRoundTrip(linear, "linear");
    QN_AmbervaneRadial radial;
    radial.amplitude.SetValue(7);
    radial.axisFlag.value = 1;
    radial.centre.value = D3DXVECTOR3(1, 2, 3);
    ExpectRoundTrip(radial, "radial");
    QN_AmbervaneVortical vortical;
    vortical.ellipseDeformation.SetValue(7);
    vortical.frameAngle.value = 30;
    vortical.sign.value = 1;
    vortical.amplitude.SetValue(9);
    ExpectRoundTrip(vortical, "vortical");
}

// The vortical record laid out by hand from its tables, its own fields and the centre's, every
// field a value of its own: a reader that takes two of them in the wrong order (and a writer
// that writes them so) is caught, as the round trip above would not catch it.
TEST(Ambervane, EachFieldOfTheVorticalRecordIsReadFromItsPlace)
{
    const auto vortical = ReadAs<QN_AmbervaneVortical>(Written([](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_AmbervaneVortical", 1);
        // The numbers rise in the order of writing, so a wrong value in a check below tells which
        // place it was read from.
        archive->WriteUInt(11); // ellipse deformation
        archive->WriteUInt(12); // frame angle
        archive->WriteInt(13);  // sign
        archive->WriteUInt(14); // amplitude
        // The centre's part has a header of its own, directly after the class's four fields.
        archive.WriteRecordHeader(u"QN_CentralBased", 1);
        for (float c : {15.0f, 16.0f, 17.0f})
            archive->WriteFloat(c); // centre
        CentreEffect().QN_FX_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    }));
    ASSERT_TRUE(vortical) << "read out of step";
    EXPECT_EQ(vortical->ellipseDeformation.value, 11u);
    EXPECT_EQ(vortical->frameAngle.value, 12u);
    EXPECT_EQ(vortical->sign.value, 13);
    EXPECT_EQ(vortical->amplitude.value, 14u);
    EXPECT_EQ(vortical->centre.value, D3DXVECTOR3(15, 16, 17));
}

// The linear effect's record holds no fields of its own: its factory reads the direction
// base's header and record directly after the class's own header.
TEST(Ambervane, LinearRecordIsTheDirectionRecordUnderItsName)
{
    QN_AmbervaneLinear stored;
    stored.amount.SetValue(100);
    stored.angle.SetValue(180);
    // The expected bytes are put together from the class's header and the base's record, so the
    // comparison below fails if the linear effect writes a field of its own.
    const auto bytes = Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_AmbervaneLinear", 1);
        stored.QN_DirectionBased::Write(archive);
        archive->WriteInt(kSentinel);
    });
    EXPECT_EQ(WrittenWithSentinel(stored), bytes);
    const auto read = ReadAs<QN_AmbervaneLinear>(bytes);
    ASSERT_TRUE(read) << "read out of step";
    // The check goes through a clone of the read effect, so it covers copying too: amount 100 x
    // 0.002 is 0.2, and angle 180 turns it to -0.2 along x.
    const auto clone = read->Clone();
    const auto& linear = static_cast<const QN_AmbervaneLinear&>(*clone);
    EXPECT_NEAR(linear.Direction()[0], -0.2f, 1e-6) << "angle 180 of the read record";
}

TEST(Ambervane, DefaultsOfNewEffects)
{
    const QN_AmbervaneLinear linear;
    EXPECT_TRUE(linear.effectLink.Path().empty()) << "no built-in effect";
    EXPECT_NEAR(linear.speed.Result(), 0.1f, 1e-7);
    // The scale is what one raw step is worth. The later tests rely on these: raw 100 x 0.002 =
    // 0.2 here, raw 40 x 0.005 = 0.2 for the amplitudes, raw 250 x 0.001 = 0.25 for the
    // deformation.
    EXPECT_FLOAT_EQ(linear.amount.Scale(), 0.002f);
    const QN_AmbervaneRadial radial;
    EXPECT_TRUE(radial.effectLink.Path().empty());
    EXPECT_NEAR(radial.speed.Result(), 0.1f, 1e-7);
    EXPECT_FLOAT_EQ(radial.amplitude.Scale(), 0.005f);
    const QN_AmbervaneVortical vortical;
    EXPECT_TRUE(vortical.effectLink.Path().empty());
    EXPECT_NEAR(vortical.speed.Result(), 0.1f, 1e-7);
    EXPECT_FLOAT_EQ(vortical.ellipseDeformation.Scale(), 0.001f);
    EXPECT_FLOAT_EQ(vortical.amplitude.Scale(), 0.005f);
}

TEST(Ambervane, ShiftRunsOnceEveryTwoPi)
{
    const struct
    {
        // The shift is the fraction of T / 2 pi: pi gives 0.5, and 2.5 pi gives 1.25 and so 0.25.
        // The float 6.2831855 is slightly above 2 pi, so it has wrapped to 0; a value just below
        // would give almost 1.
        float runningTime, shift;
    } cases[] = {{0.0f, 0.0f}, {3.1415927f, 0.5f}, {6.2831855f, 0.0f}, {7.8539819f, 0.25f}};
    for (const auto& c : cases)
        EXPECT_NEAR(AmbervaneShift(c.runningTime), c.shift, 1e-6) << "T " << c.runningTime;
}

TEST(Ambervane, RadialAmplitudeByAxisFlag)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> record;
        // Raw 40 x 0.005 is 0.2, and the flag decides which component gets it: y for around the
        // centre, x for outward. The flag of 3 shows that a value other than 1 also counts as set.
        float x, y;
    } cases[] = {
        {"version 1 has no flag: around the centre", RadialRecord(1, 40, 0), 0.0f, 0.2f},
        {"flag 0: around the centre", RadialRecord(2, 40, 0), 0.0f, 0.2f},
        {"flag set: outward", RadialRecord(2, 40, 3), 0.2f, 0.0f},
    };
    for (const auto& c : cases)
    {
        const auto read = ReadAs<QN_AmbervaneRadial>(c.record);
        ASSERT_TRUE(read) << c.what << ": read out of step";
        EXPECT_NEAR(read->Amplitude()[0], c.x, 1e-6) << c.what;
        EXPECT_NEAR(read->Amplitude()[1], c.y, 1e-6) << c.what;
        // The centre lies after the optional flag, so its y of 5 comes out right only if the flag
        // was taken or left out as the version says.
        EXPECT_EQ(read->centre.value.y, 5.0f) << c.what << ": the centre's record";
    }
}

TEST(Ambervane, VorticalFrameAndSign)
{
    QN_AmbervaneVortical vortical;
    vortical.frameAngle.value = 90;
    vortical.amplitude.SetValue(40);
    vortical.ellipseDeformation.SetValue(250);
    const struct
    {
        // The values 2 and -1 are there to show that neither a non-zero sign nor a negative one is
        // enough to negate.
        int sign;
        float amplitude;
    } signs[] = {{0, 0.2f}, {1, -0.2f}, {2, 0.2f}, {-1, 0.2f}};
    for (const auto& c : signs)
    {
        vortical.sign.value = c.sign;
        EXPECT_NEAR(vortical.Values().amplitude, c.amplitude, 1e-6)
            << "only sign 1 negates, sign " << c.sign;
    }
    const VorticalValues values = vortical.Values();
    EXPECT_NEAR(values.ellipseDeformation, 0.25f, 1e-6);
    // For a frame of 90 degrees the cosines are 0 and the sines 1 and -1. With row vectors, as
    // D3DX uses them, (1, 0) becomes (0, 1); the transpose undoes that turn.
    EXPECT_NEAR(values.turn._11, 0.0f, 1e-6);
    EXPECT_NEAR(values.turn._12, 1.0f, 1e-6);
    EXPECT_NEAR(values.turn._21, -1.0f, 1e-6);
    EXPECT_NEAR(values.turn._22, 0.0f, 1e-6);
    EXPECT_NEAR(values.back._12, -1.0f, 1e-6) << "r_matrix3 is the transpose";
    EXPECT_NEAR(values.back._21, 1.0f, 1e-6);
}

TEST(Ambervane, LinearDirectionScaledByTheAmount)
{
    QN_AmbervaneLinear linear;
    linear.amount.SetValue(100);
    EXPECT_NEAR(linear.Direction()[0], 0.2f, 1e-6) << "angle 0";
    EXPECT_NEAR(linear.Direction()[1], 0.0f, 1e-6);
    linear.angle.SetValue(90);
    EXPECT_NEAR(linear.Direction()[0], 0.0f, 1e-6) << "angle 90";
    // The magnitude alone is checked, so this test does not settle which way along y an angle of
    // 90 points.
    EXPECT_NEAR(std::fabs(linear.Direction()[1]), 0.2f, 1e-6);
}
