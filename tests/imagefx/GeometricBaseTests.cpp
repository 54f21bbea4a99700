// The geometric bases of the image effects without a device: the direction of an angle, the
// first-use centring, the two lines through the centre and what is sent with them, and the
// records, whose nesting the effect classes' records rely on.
#include "tests/imagefx/TestEffects.h"

#include "document/archive/ClassFactory.h"
#include "document/archive/ResourceBuffer.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectRuntime.h"
#include "show/view/ScreenView.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
// Enough for lines of unit length, whose coefficients are near 1; lines that are not normalised
// need a finer tolerance of their own.
constexpr float kLineTolerance = 1e-3f;

void ExpectLine(const LineEquation& line, float a, float b, float c, float tolerance,
                const char* what)
{
    EXPECT_NEAR(line.a, a, tolerance) << what;
    EXPECT_NEAR(line.b, b, tolerance) << what;
    EXPECT_NEAR(line.c, c, tolerance) << what;
}
} // namespace

TEST(DirectionBase, DirectionOfTheAngleTurnsUpThePicture)
{
    // The direction is (cos, -sin) of the angle, because y grows downwards in the picture: 90
    // degrees gives (0, -1). An angle beyond a full turn wraps, so 450 acts as 90.
    const struct
    {
        unsigned int angle;
        float x, y;
    } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {450, 0, -1}};
    for (const auto& c : cases)
    {
        DirectionEffect effect;
        // Setting the value notifies the effect, which recomputes its direction; no further call
        // is needed before the checks.
        effect.angle.SetValue(c.angle);
        EXPECT_NEAR(effect.direction.x, c.x, 1e-5) << "angle " << c.angle;
        EXPECT_NEAR(effect.direction.y, c.y, 1e-5) << "angle " << c.angle;
    }
}

TEST(DirectionBase, ReadAngleActsInTheClone)
{
    DirectionEffect stored;
    stored.amount.SetValue(30);
    stored.angle.SetValue(90);
    const auto bytes = Written([&](OutArchive& archive) {
        stored.Write(archive);
        archive->WriteInt(kSentinel);
    });
    DirectionEffect read;
    ASSERT_TRUE(ReadRecordThenSentinel(
        bytes, [&](InArchive& archive, int version) { return read.Read(archive, version); }));
    // Only the raw angle is checked on the object that was read. Its direction is checked in the
    // clone, which is where the angle has to take effect.
    EXPECT_EQ(read.angle.value, 90u);
    EXPECT_FLOAT_EQ(read.amount.Result(), 30.0f) << "the amount is read with notification";
    const auto clone = read.Clone();
    const auto& direction = static_cast<const DirectionEffect&>(*clone).direction;
    EXPECT_NEAR(direction.x, 0.0f, 1e-5) << "the clone must take the read angle's direction";
    EXPECT_NEAR(direction.y, -1.0f, 1e-5) << "the clone must take the read angle's direction";

    auto& cloned = static_cast<DirectionEffect&>(*clone);
    // The clone's new angle must turn its own direction to (-1, 0) and leave the angle of the
    // object it was copied from at 90.
    cloned.angle.SetValue(180);
    EXPECT_NEAR(cloned.direction.x, -1.0f, 1e-5) << "the clone listens to its own angle";
    EXPECT_EQ(read.angle.value, 90u);
}

TEST(CentreBase, CentresOnThePictureOnlyBeforeItWasPlaced)
{
    QVI_DocResManager document;
    // This makes a local object the current document, so it has to be taken back before the test
    // ends.
    MakeCurrentDocument(&document);
    // The centre expected for a new effect is half of this frame: 400 and 300.
    document.GetLayerFrame().pictureWidth = 800;
    document.GetLayerFrame().pictureHeight = 600;
    const struct
    {
        const char* fault;
        uint8_t keepGuid;
        float x, y;
        int notifications;
    } cases[] = {
        {"a new effect is centred on the picture", 0, 400, 300, 1},
        {"an effect read from a document must keep its stored centre", 1, 10, 20, 0},
    };
    for (const auto& c : cases)
    {
        CentreEffect effect;
        effect.centre.value = D3DXVECTOR3(10, 20, 5);
        // This flag decides whether attaching centres the effect: 0 means it has not been placed
        // yet, 1 keeps the centre. Attaching leaves it at 1 in both cases, so the centring happens
        // once.
        effect.keepGuid = c.keepGuid;
        NotificationCount listener;
        effect.centre.AppendListener(&listener);
        TextureHolder noMask;
        effect.Attach(noMask);
        EXPECT_EQ(effect.centre.value.x, c.x) << c.fault;
        EXPECT_EQ(effect.centre.value.y, c.y) << c.fault;
        EXPECT_EQ(effect.keepGuid, 1) << c.fault << ": placed from now on";
        // Moving the centre must notify its listeners exactly once, and keeping it must not notify
        // them at all.
        EXPECT_EQ(listener.count, c.notifications) << c.fault;
        // The listener goes out of scope before the effect does, so it is removed while both still
        // exist.
        effect.centre.RemoveListener(&listener);
    }
    // Clears the current document while the local one still exists; otherwise later tests would
    // find a pointer to a destroyed object.
    MakeCurrentDocument(nullptr);
}

TEST(LineBase, LinesThroughTheMiddleAtAngle0WhateverTheTarget)
{
    for (const auto size : {std::make_pair(800u, 600u), std::make_pair(1920u, 1080u)})
    {
        const CurrentTarget target(size.first, size.second);
        LineEffect effect;
        // The lines are in units of the target's size: half of either target is 0.5, so both sizes
        // must give y - 0.5 = 0 and x - 0.5 = 0.
        effect.centre.value = D3DXVECTOR3(size.first / 2.0f, size.second / 2.0f, 0);
        TextureHolder noMask;
        effect.Attach(noMask);
        ExpectLine(effect.line1, 0, 1, -0.5f, kLineTolerance, "line 1 is the horizontal");
        ExpectLine(effect.line2, 1, 0, -0.5f, kLineTolerance, "line 2 is the vertical");
    }
}

TEST(LineBase, LinesAndParametersAtAngle90)
{
    const CurrentTarget target(800, 600);
    LineEffect effect;
    effect.axes.SetValue(90);
    effect.centre.value = D3DXVECTOR3(200, 300, 0);
    effect.ComputeUnitLines();
    ExpectLine(effect.line1, 1, 0, -0.25f, kLineTolerance, "Ln");
    ExpectLine(effect.line2, 0, -1, 0.5f, kLineTolerance, "Lt");

    effect.ComputeLines();
    ExpectLine(effect.line1, 1, 0, -0.25f, kLineTolerance, "Ln stays normalised");
    // This is the unit line times 1/800: -1 x 0.00125 and 0.5 x 0.00125 = 0.000625. It still
    // describes the same line, but its numbers are so small that the usual tolerance of 0.001
    // would accept 0 for the last one.
    ExpectLine(effect.line2, 0, -0.00125f, 0.000625f, 1e-6f, "Lt unnormalised");

    const auto values = effect.LineParams(800, 600);
    ASSERT_TRUE(values);
    // The centre is divided by the size passed in: 200 / 800 = 0.25 and 300 / 600 = 0.5.
    EXPECT_FLOAT_EQ(values->centre[0], 0.25f);
    EXPECT_FLOAT_EQ(values->centre[1], 0.5f);
    EXPECT_NEAR(values->t[0], -1.0f, 1e-5) << "t";
    EXPECT_NEAR(values->t[1], 0.0f, 1e-5) << "t";
    EXPECT_NEAR(values->n[0], 0.0f, 1e-5) << "n";
    EXPECT_NEAR(values->n[1], -1.0f, 1e-5) << "n";
}

TEST(LineBase, TargetWithoutSizeKeepsTheLines)
{
    LineEffect effect;
    // The copy is taken before any computation, so its lines must be plain zeros and not leftover
    // memory.
    const auto copied = effect.Clone();
    const auto& fresh = static_cast<const LineEffect&>(*copied);
    ExpectLine(fresh.line1, 0, 0, 0, 0, "a copy before any line was computed");
    ExpectLine(fresh.line2, 0, 0, 0, 0, "a copy before any line was computed");

    effect.centre.value = D3DXVECTOR3(400, 300, 0);
    {
        // The target lives just for this block. The lines computed under it are the known state
        // that the sizes below must not disturb.
        const CurrentTarget target(800, 600);
        effect.ComputeUnitLines();
    }
    for (const auto size : {std::make_pair(0u, 600u), std::make_pair(800u, 0u)})
    {
        const CurrentTarget target(size.first, size.second);
        // With a width or height of 0 the division by the size has no finite result, so the lines
        // must stay as they were, and LineParams returns nothing to send.
        effect.ComputeLines();
        ExpectLine(effect.line1, 0, 1, -0.5f, kLineTolerance, "no infinite line 1");
        ExpectLine(effect.line2, 1, 0, -0.5f, kLineTolerance, "no infinite line 2");
        EXPECT_FALSE(
            effect.LineParams(static_cast<float>(size.first), static_cast<float>(size.second)));
    }
    // The targets of the loop are gone by now, so there is no view to take a size from, and the
    // last lines have to remain.
    effect.ComputeUnitLines();
    ExpectLine(effect.line1, 0, 1, -0.5f, kLineTolerance, "without a view");
}

TEST(LineBase, RecordHoldsTheImageEffectRecordDirectly)
{
    LineEffect stored;
    stored.axes.SetValue(30);
    stored.centre.value = D3DXVECTOR3(1, 2, 3);
    stored.scale.SetValue(25);
    const auto whole = Written([&](OutArchive& archive) {
        stored.Write(archive);
        archive->WriteInt(kSentinel);
    });
    // The expected bytes are laid out by hand: header, axes, three floats of the centre, then the
    // image-effect record through a qualified call. Comparing with them fixes the layout itself,
    // which a round trip through the same class could not do.
    const auto expected = Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_LineBased", 1);
        archive->WriteUInt(30);
        archive->WriteFloat(1);
        archive->WriteFloat(2);
        archive->WriteFloat(3);
        stored.QN_FX_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    });
    EXPECT_EQ(whole, expected)
        << "a \"QN_CentralBased\" record between would put readers out of step";

    ResourceBuffer buffer(whole.data(), whole.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    LineEffect read;
    // Unlike the direction and centre effects, this one gets no version from outside: its Read
    // takes the archive alone and deals with the header itself.
    ASSERT_TRUE(read.Read(archive));
    int sentinel = 0;
    // The sentinel is read from the stream that the archive worked on, so it is found only if the
    // record was consumed to its last byte and no further.
    EXPECT_TRUE(stream.ReadInt(sentinel) && sentinel == kSentinel) << "read out of step";
    EXPECT_EQ(read.axes.value, 30u);
    EXPECT_EQ(read.centre.value.z, 3.0f);
    EXPECT_FLOAT_EQ(read.scale.Result(), 0.5f);
}

TEST(CentreBase, RecordNestsTheImageEffectRecord)
{
    CentreEffect stored;
    // Three different coordinates make an exchange of x, y and z visible.
    stored.centre.value = D3DXVECTOR3(4, 5, 6);
    const auto bytes = Written([&](OutArchive& archive) {
        stored.Write(archive);
        archive->WriteInt(kSentinel);
    });
    CentreEffect read;
    ASSERT_TRUE(ReadRecordThenSentinel(
        bytes, [&](InArchive& archive, int version) { return read.Read(archive, version); }));
    EXPECT_EQ(read.centre.value.x, 4.0f);
    EXPECT_EQ(read.centre.value.y, 5.0f);
    EXPECT_EQ(read.centre.value.z, 6.0f);
}

// An effect class without fields of its own is registered with the form that reads the nested
// header and hands its version to the base reader; read by class name it plays like any other.
TEST(DirectionBase, ReadByClassNameThroughTheNestedHeaderForm)
{
    // A registry of the test's own keeps the made-up class name out of the one used elsewhere.
    ClassRegistryMap<IOF_Virtual_Reader<>> registry;
    // The double parentheses shield the comma between the template arguments from the macro.
    ASSERT_TRUE((RegisterClassFactory<
                 IOF_Virtual_ReaderT<DirectionEffect, RecordForm::FieldlessBaseVersion>>(
        registry, u"TestFieldlessDirection")));
    DirectionEffect stored;
    stored.angle.SetValue(180);
    const auto bytes = Written([&](OutArchive& archive) {
        // Two headers follow each other here: the outer one names the class, and the inner one is
        // written by the effect's own Write. The factory form must read the inner one too and pass
        // on its version, or the angle would be read from the wrong place.
        archive.WriteRecordHeader(u"TestFieldlessDirection", 1);
        stored.Write(archive);
        archive->WriteInt(kSentinel);
    });
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const auto object = archive.ReadObjectByClassName(registry);
    ASSERT_TRUE(object);
    int sentinel = 0;
    EXPECT_TRUE(stream.ReadInt(sentinel) && sentinel == kSentinel) << "read out of step";
    // The direction is checked in the runtime clone, because that is where an angle read from a
    // record takes effect: 180 degrees gives x = -1.
    const auto runtime = object->CreateRuntimeObject();
    const auto& effect =
        static_cast<const DirectionEffect&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
    EXPECT_NEAR(effect.direction.x, -1.0f, 1e-5) << "the runtime clone takes the read angle";
}
