// The floating 3D items: their record laid out by hand, the drift direction, the wrap at the
// picture's edges, the turns and the shared update time.
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "effects/objects3d/FloatingItems.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using generator_test::SceneObjectRecord;
using timing_test::Bytes;

namespace
{
// A resource record: id, module, byte count, the bytes, name.
Bytes& ResourceRecord(Bytes& bytes, int id, const qvi_string& module,
                      const std::vector<uint8_t>& content, const qvi_string& name)
{
    // The byte count goes in ahead of the bytes, so empty content is written as a count of 0
    // followed directly by the name.
    bytes.I32(id).Str(module).U32(static_cast<uint32_t>(content.size()));
    for (uint8_t byte : content)
        bytes.U8(byte);
    return bytes.Str(name);
}

// The drift values at the end are six unsigned numbers in the order item size, speed, sway, sway
// change, spin, angle. They are all different, so two fields read in the wrong order show up in
// the field checks.
Bytes FloatingRecord()
{
    Bytes record = Bytes().Header(u"QN_3D_in_2D_array_Constructor", 5).Str(u"Leaves").U32(12);
    // The two resources cover both ways of being stored: the mesh carries its own three bytes and
    // names no module, the texture carries no bytes and points at id 77 of a module.
    ResourceRecord(record, 0, u"", {1, 2, 3}, u"leaf.x");
    ResourceRecord(record, 77, u"common_res.dll", {}, u"");
    return record.U32(40)
        .U32(60)
        .U32(30)
        .U32(20)
        .U32(90)
        .U32(270)
        .Append(SceneObjectRecord());
}

// Supplies what the items take from outside themselves: a current document with an 800 x 600
// picture and the global update time. Tests fill in drift before they build an item from it.
class FloatingItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
        MakeCurrentDocument(&m_document);
        // The update time is one global that outlives a test, so a value left by an earlier test
        // would otherwise count as elapsed time here.
        FloatingItemsUpdateTime() = 0.0f;
    }
    // The current document is a plain pointer to a member of the fixture, so it is cleared before
    // that member is destroyed.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // One drift step of an item that left lastTime 0, now 0.1 s later.
    void StepAt(QN_SreamAnim& item, float x, float y)
    {
        // _41 and _42 are the translation of the item's matrix, here in picture pixels with y
        // growing downwards.
        item.position._41 = x;
        item.position._42 = y;
        item.lastTime = 0.0f;
        FloatingItemsUpdateTime() = 0.1f;
        QN_Frame frame;
        item.Apply(frame);
    }

    DriftParams drift;

private:
    QVI_DocResManager m_document;
};
} // namespace

TEST(DriftDirection, AnAngleTurnsTheDirectionDownThePicture)
{
    // The direction is (cos, -sin) because y grows downwards: 90 gives (0, -1), up the picture.
    // The vector across it is (y, -x) of the direction, so 270 with direction (0, 1) gives (1, 0).
    const struct
    {
        unsigned int angle;
        float x, y, acrossX, acrossY;
    } cases[] = {
        {0, 1, 0, 0, -1},
        {90, 0, -1, -1, 0},
        {270, 0, 1, 1, 0},
    };
    for (const auto& c : cases)
    {
        DriftDirection direction;
        direction.SetAngle(c.angle);
        EXPECT_EQ(direction.angle, c.angle);
        EXPECT_NEAR(direction.direction.x, c.x, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.direction.y, c.y, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.perpendicular.x, c.acrossX, 1e-6f) << c.angle;
        EXPECT_NEAR(direction.perpendicular.y, c.acrossY, 1e-6f) << c.angle;
    }
}

TEST_F(FloatingItemTest, ItsRecordReadsEveryFieldAndIsWrittenAsItIsRead)
{
    QN_3D_in_2D_array_Constructor leaves;
    ASSERT_TRUE(ReadRecordInto(FloatingRecord(), leaves));
    // The same checks run on the object read from the hand-laid bytes and on the one read from its
    // own output, so a field the writer drops or misplaces fails in the second run.
    auto expectFields = [](const QN_3D_in_2D_array_Constructor& object, const char* which) {
        EXPECT_EQ(object.name, u"") << which << ": the base record's name comes last";
        EXPECT_EQ(object.itemCount.value, 12u) << which;
        EXPECT_EQ(object.mesh.Name(), u"leaf.x") << which;
        EXPECT_EQ(object.mesh.Size(), 3u) << which;
        EXPECT_EQ(object.texture.ResourceId(), 77) << which;
        EXPECT_EQ(object.texture.ModuleName(), u"common_res.dll") << which;
        EXPECT_EQ(object.drift.itemSize.value, 40u) << which;
        EXPECT_EQ(object.drift.speed.value, 60u) << which;
        EXPECT_EQ(object.drift.sway.value, 30u) << which;
        EXPECT_EQ(object.drift.swayChange.value, 20u) << which;
        EXPECT_EQ(object.drift.spin.value, 90u) << which;
        EXPECT_EQ(object.drift.direction.angle, 270u) << which;
        EXPECT_NEAR(object.drift.direction.direction.y, 1.0f, 1e-6f)
            << which << ": the angle reaches the direction";
    };
    expectFields(leaves, "read");
    QN_3D_in_2D_array_Constructor again;
    ASSERT_TRUE(ReadRecordInto(RecordOf(leaves), again));
    expectFields(again, "written and read again");
    const std::vector<uint8_t> bytes = FloatingRecord().Get();
    // The lengths 1, 6, 11 and so on sample the record in steps of five. The full length is never
    // reached, so every try is truly short and has to be refused.
    for (size_t cut = 1; cut < bytes.size(); cut += 5)
    {
        QN_3D_in_2D_array_Constructor shorter;
        EXPECT_FALSE(ReadRecordInto(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), shorter))
            << "cut after " << cut;
    }
}

TEST_F(FloatingItemTest, AnItemPastTheMarginReentersAtTheOppositeSide)
{
    // The margin is half the item size, so an item wraps beyond 610 at the bottom or -10 at the
    // top. The cases start one pixel past that, at 611 or -11.
    drift.itemSize.value = 20; // a margin of 10
    const struct
    {
        unsigned int angle;
        float x, y;
        bool keepsX;
        float expectX, expectY;
        const char* rule;
    } cases[] = {
        {270, 400, 611, false, 0, -10, "falling past the bottom: back at the top"},
        {90, 400, -11, false, 0, 610, "rising past the top: back at the bottom"},
        {0, 811, 300, true, -10, 0, "past the right: back at the left"},
        {180, -11, 300, true, 810, 0, "past the left: back at the right"},
    };
    for (const auto& c : cases)
    {
        drift.direction.SetAngle(c.angle);
        QN_SreamAnim item(drift);
        StepAt(item, c.x, c.y);
        if (c.keepsX)
        {
            // The coordinate along the drift is compared exactly: the step that wraps an item adds
            // no travel to the new position. The other coordinate may be anywhere within the
            // picture.
            EXPECT_FLOAT_EQ(item.position._41, c.expectX) << c.rule;
            EXPECT_GE(item.position._42, 0.0f) << c.rule;
            EXPECT_LE(item.position._42, 600.0f) << c.rule;
        }
        else
        {
            EXPECT_FLOAT_EQ(item.position._42, c.expectY) << c.rule;
            EXPECT_GE(item.position._41, 0.0f) << c.rule;
            EXPECT_LE(item.position._41, 800.0f) << c.rule;
        }
    }
    drift.direction.SetAngle(270);
    QN_SreamAnim inside(drift);
    StepAt(inside, 400, 300);
    // The item's own speedFactor goes into the expected travel, so the check holds whatever value
    // the item got. The product is 250 x speedFactor pixels: a factor of 0.5 would carry it from
    // 300 to 425.
    const float travelled = 50.0f * inside.speedFactor * 0.1f * 50.0f;
    EXPECT_NEAR(inside.position._42, 300.0f + travelled, 1e-3f) << "inside, it moves on";
    EXPECT_NEAR(inside.position._41, 400.0f, 1e-3f) << "without sway, straight";
}

TEST_F(FloatingItemTest, WithoutSwayOnlyTheSpinsTurnAndTheSidewaysSignStaysWithoutChanges)
{
    drift.itemSize.value = 30;
    drift.speed.value = 1000;
    QN_LeafFallAnim leaf(drift);
    // Apply turns the angles in place, so the starting values are copied out before the first
    // frame.
    const TurningAngle swing = leaf.swing;
    const TurningAngle tumble = leaf.tumble;
    const float spinStart = leaf.spinX.angle;
    const float sign = leaf.sidewaysSign;
    QN_Frame frame;
    for (int i = 1; i <= 50; ++i)
    {
        FloatingItemsUpdateTime() = 0.1f * static_cast<float>(i);
        leaf.Apply(frame);
    }
    EXPECT_EQ(leaf.swing.angle, swing.angle) << "sway 0 leaves the swing";
    EXPECT_EQ(leaf.tumble.angle, tumble.angle) << "and the tumble";
    // Fifty frames of 0.1 s make the 5 seconds. The 100 is the spin of a default DriftParams,
    // which this test leaves alone, so the whole turn is 200 x rate.
    EXPECT_NEAR(leaf.spinX.angle, spinStart + leaf.spinX.rate * 5.0f * 100.0f * 0.4f, 1e-2f)
        << "the spins turn by rate x time x spin x 0.4";
    EXPECT_EQ(leaf.sidewaysSign, sign) << "sway change 0 never draws the sign again";
}

TEST_F(FloatingItemTest, AnItemOfNoSizeOrWithoutAMeshIsScaledToNothing)
{
    // Without a mesh the radius is 0: the scale is 0 too, not an infinity or a NaN.
    for (const unsigned int size : {0u, 40u})
    {
        // Size 0 and size 40 must give the same result, as neither leaf has a mesh. The exact
        // comparison with 0 also fails on a NaN, which equals nothing.
        drift.itemSize.value = size;
        QN_LeafFallAnim leaf(drift);
        QN_Frame frame;
        FloatingItemsUpdateTime() = 0.05f;
        leaf.Apply(frame);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(frame.world.m[row][column], 0.0f)
                    << "size " << size << " [" << row << "][" << column << "]";
    }
}

TEST_F(FloatingItemTest, TheCountTakesEffectOnceAndEachArrayMovesByItsOwnTime)
{
    QN_3D_in_2D_array_Constructor leaves;
    ASSERT_TRUE(ReadRecordInto(FloatingRecord(), leaves));
    // The items are made during this call from the count of 12 in the record. Each call gives an
    // array with items of its own.
    auto first = leaves.CreateRuntimeObject();
    auto second = leaves.CreateRuntimeObject();
    auto& firstArray = static_cast<QN_3D_in_2D_array&>(*first);
    auto& secondArray = static_cast<QN_3D_in_2D_array&>(*second);
    ASSERT_EQ(firstArray.Geometry().items.size(), 12u);
    EXPECT_EQ(firstArray.Geometry().node.Children().size(), 12u);
    firstArray.Object().itemCount.SetValue(20);
    EXPECT_EQ(firstArray.Geometry().items.size(), 12u) << "later counts change nothing";
    // Both updates are done before either result is read. If items looked at the shared update
    // time later than their own array's update, the first array's items would show 5 here instead
    // of 1.
    firstArray.Update(1.0f);
    secondArray.Update(5.0f);
    const auto* firstLeaf = static_cast<const QN_SreamAnim*>(
        firstArray.Geometry().node.Children().front()->Controller());
    const auto* secondLeaf = static_cast<const QN_SreamAnim*>(
        secondArray.Geometry().node.Children().front()->Controller());
    EXPECT_EQ(firstLeaf->lastTime, 1.0f) << "the first array's items see its own time";
    EXPECT_EQ(secondLeaf->lastTime, 5.0f);
    EXPECT_EQ(firstArray.Object().runtime, &firstArray) << "the copy knows its runtime object";
}

TEST_F(FloatingItemTest, ACountFromADocumentMakesNoMoreItemsThanABatchDraws)
{
    QN_3D_in_2D_array_Constructor leaves;
    // This is the largest 32-bit count a record can hold. Without the limit, creating the runtime
    // object would try to build over four billion items.
    leaves.itemCount.value = 4294967295u;
    auto runtime = leaves.CreateRuntimeObject();
    EXPECT_EQ(static_cast<QN_3D_in_2D_array&>(*runtime).Geometry().items.size(), kMaxMeshItems);
}
