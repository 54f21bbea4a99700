// The move effect without a device: the displacement it sends by mode, amounts, direction and
// intensity, the swing of its motion modes, and its records of every version read by class name.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/motion/MoveEffect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imagefx_test;

namespace
{
// Drives the move effect by setting raw values and stepping its time, then compares the shift, a
// signed distance, and the displacement, that distance turned by the angle. Raw amounts count in
// steps of 0.0002, so 50 is 0.01. The record tests build bytes for a chosen version, read them
// through the class registry or straight into an effect, and check what conversion did to the mode
// and the second amount.
constexpr float kTolerance = 1e-6f;

// Replaces the effect's time line, which then belongs to the effect, with one that holds a single
// intensity, so the expected numbers don't depend on a fade.
void HoldIntensity(QN_FX_Constructor& effect, float intensity)
{
    effect.timing.SetTimeLine(std::make_unique<FixedIntensityLine>(intensity));
}

// A "QN_MoveFX" record of the version, with the fields that version carries, then the sentinel.
std::vector<uint8_t> MoveRecord(int version, int mode, unsigned int firstRaw,
                                unsigned int secondRaw)
{
    // Stands in for the part of the effect that holds the first amount, which is written after the
    // move's own fields.
    DirectionEffect base;
    base.amount.SetValue(firstRaw);
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_MoveFX", version);
        archive->WriteInt(mode);
        // Version 1 has no second amount, so secondRaw is ignored for it; writing it anyway would
        // put the base part out of step.
        if (version >= 2)
            archive->WriteUInt(secondRaw);
        base.Write(archive);
        archive->WriteInt(kSentinel);
    });
}

// Gives null when the record does not read or holds another class, as the cast of a null pointer
// is null too.
std::unique_ptr<QN_MoveFX> ReadMove(const std::vector<uint8_t>& bytes)
{
    auto object = ReadRegisteredThenSentinel(bytes);
    auto* move = dynamic_cast<QN_MoveFX*>(object.get());
    if (!move)
        return nullptr;
    // Ownership is let go only once the cast has succeeded; on the early return the object is
    // still deleted by its first owner.
    object.release();
    return std::unique_ptr<QN_MoveFX>(move);
}
} // namespace

TEST(MoveEffect, DisplacementFollowsModeDirectionAndIntensity)
{
    // At angle 0 a positive shift gives a negative x, and at angle 90 the same shift gives a
    // positive y: x is -shift * cos and y is shift * sin. Intensity scales the result, so 0.01 at
    // one half gives 0.005.
    const struct
    {
        const char* what;
        int mode;
        unsigned int angle;
        float intensity;
        float x, y;
    } cases[] = {
        {"defaults: minus the first amount along x", 0, 0, 1.0f, -0.01f, 0.0f},
        {"half intensity halves it", 0, 0, 0.5f, -0.005f, 0.0f},
        {"mode 1 shifts the other way", 1, 0, 1.0f, 0.01f, 0.0f},
        {"a negative mode shifts as mode 1", -4, 0, 0.5f, 0.005f, 0.0f},
        {"angle 90 points up the picture", 0, 90, 1.0f, 0.0f, 0.01f},
        {"intensity 0 leaves the picture", 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        QN_MoveFX effect;
        effect.motionMode.SetValue(c.mode);
        effect.angle.SetValue(c.angle);
        HoldIntensity(effect, c.intensity);
        // The displacement is worked out by a step and then kept, so it has to be stepped after
        // the mode, angle and intensity are set.
        effect.AdvanceTime(0.0f);
        EXPECT_NEAR(effect.Displacement()[0], c.x, kTolerance) << c.what;
        EXPECT_NEAR(effect.Displacement()[1], c.y, kTolerance) << c.what;
    }
}

TEST(MoveEffect, SwingingModesFollowTheWaveOfTheRunningTimeAndPhase)
{
    QN_MoveFX sine;
    sine.motionMode.SetValue(QN_MoveFX::kSine);
    // Raw 50 is 0.01, equal to the first amount, so the swing is even about 0 and the shift is
    // simply 0.01 times the wave.
    sine.secondAmount.SetValue(50);
    sine.phase.SetValue(10);
    // One raw step of phase is a hundredth of a turn, 2 pi / 100, so 10 starts the sine at 0.628
    // and the shift at T 0 is about 0.0059.
    const float p = 10 * 0.0628318f;
    for (const float t : {0.0f, 0.15f, 0.3f, 0.45f})
    {
        sine.AdvanceTime(t);
        EXPECT_NEAR(sine.Shift(), 0.01f * std::sin(p + t), kTolerance) << "sine at T " << t;
        EXPECT_NEAR(sine.Displacement()[0], -0.01f * std::sin(p + t), kTolerance);
    }

    // The midpoint of the two amounts, whatever the time.
    QN_MoveFX middle;
    middle.motionMode.SetValue(7);
    middle.secondAmount.SetValue(20); // 0.004
    for (const float t : {0.0f, 0.2f, 0.4f})
    {
        middle.AdvanceTime(t);
        // 0.003 at each time: with no wave for this mode, only the middle of the range from -0.004
        // to 0.01 is left.
        EXPECT_NEAR(middle.Shift(), (0.01f - 0.004f) / 2.0f, kTolerance) << "mode 7 at " << t;
    }

    // The triangle swings between minus the second amount (whole cycles of 2 pi) and the first
    // (half cycles).
    QN_MoveFX triangle;
    triangle.motionMode.SetValue(QN_MoveFX::kTriangle);
    triangle.secondAmount.SetValue(20);
    // Read before any step, as the shift follows the running time directly. The middle 0.003 less
    // half the range, 0.007, gives -0.004.
    EXPECT_NEAR(triangle.Shift(), -0.004f, kTolerance) << "at T 0 the triangle is at -1";
    const float halfCycle = 3.1415927f;
    for (float t = 0.1f; t < halfCycle; t += 0.1f)
        triangle.AdvanceTime(t);
    // The loop stops short of pi, so this step brings the time onto the peak, where 0.003 + 0.007
    // = 0.01.
    triangle.AdvanceTime(halfCycle);
    EXPECT_NEAR(triangle.Shift(), 0.01f, 1e-5f) << "at T pi it is at +1";
}

TEST(MoveEffect, OlderRecordsAreBroughtUpToDate)
{
    // Modes stored before version 3 move up by 3, so 0 becomes 3 and 1 becomes 4. Version 1 also
    // copies the first amount to the second: raw 80 gives 0.016 for both.
    const struct
    {
        const char* what;
        int version;
        int mode;
        unsigned int firstRaw, secondRaw;
        int expectedMode;
        float first, second;
    } cases[] = {
        {"version 1: the sine, both amounts the first", 1, 0, 80, 0, 3, 0.016f, 0.016f},
        {"version 1 mode 1: the noise", 1, 1, 50, 0, 4, 0.01f, 0.01f},
        {"version 2 mode 1 with its own second amount", 2, 1, 50, 30, 4, 0.01f, 0.006f},
        {"version 3 as stored", 3, 1, 50, 30, 1, 0.01f, 0.006f},
    };
    for (const auto& c : cases)
    {
        const auto effect = ReadMove(MoveRecord(c.version, c.mode, c.firstRaw, c.secondRaw));
        ASSERT_TRUE(effect) << c.what << ": the record must read cleanly by its class name";
        EXPECT_EQ(effect->motionMode.value, c.expectedMode) << c.what;
        EXPECT_NEAR(effect->amount.Result(), c.first, kTolerance) << c.what;
        EXPECT_NEAR(effect->secondAmount.Result(), c.second, kTolerance) << c.what;
    }
}

TEST(MoveEffect, ConversionsOfAnOldRecordAreToldToListeners)
{
    // Read is called on an effect made here, because listeners must be attached before the reading
    // starts.
    auto effect = std::make_unique<QN_MoveFX>();
    NotificationCount modeHeard;
    NotificationCount secondHeard;
    effect->motionMode.AppendListener(&modeHeard);
    effect->secondAmount.AppendListener(&secondHeard);
    const auto bytes = MoveRecord(1, 0, 80, 0);
    ASSERT_TRUE(ReadRecordThenSentinel(
        bytes, [&](InArchive& archive, int version) { return effect->Read(archive, version); }));
    // Exactly one: reading the stored mode is silent, and only the conversion is told.
    EXPECT_EQ(modeHeard.count, 1) << "the mode moved up by 3";
    EXPECT_EQ(secondHeard.count, 1) << "the second amount took the first";
    effect->motionMode.RemoveListener(&modeHeard);
    effect->secondAmount.RemoveListener(&secondHeard);
}

TEST(MoveEffect, CurrentRecordRoundTripsAndItsCloneSendsTheCopiedDisplacement)
{
    QN_MoveFX stored;
    // Each field gets a value unlike the others, so two swapped on reading would show. The link is
    // not set here; 91 is what a new effect already has.
    stored.motionMode.SetValue(QN_MoveFX::kBackward);
    stored.secondAmount.SetValue(70);
    stored.amount.SetValue(120);
    stored.angle.SetValue(180);
    const auto read = ReadMove(WrittenWithSentinel(stored));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->motionMode.value, QN_MoveFX::kBackward);
    EXPECT_EQ(read->secondAmount.value, 70u);
    EXPECT_EQ(read->amount.value, 120u);
    EXPECT_EQ(read->effectLink.Value(), (FileLinkValue{u"common_res.dll", 91}));

    // Stepped once, then copied: the copy sends what it was copied with until it steps itself.
    read->AdvanceTime(0.0f);
    const std::array<float, 2> stepped = read->Displacement();
    // Were this zero, a clone that lost the displacement and started from zero would pass the
    // comparison below.
    ASSERT_NE(stepped[0], 0.0f);
    const auto clone = read->Clone();
    const auto& copied = dynamic_cast<const QN_MoveFX&>(*clone);
    EXPECT_EQ(copied.Displacement(), stepped);
}
