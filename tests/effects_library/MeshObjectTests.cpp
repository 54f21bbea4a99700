// The 3D objects: their records laid out by hand, the runtime object's items and draw lists,
// and the clock's square.
#include "document/params/RectangleParam.h"
#include "document/resources/DocumentSlot.h"
#include "effects/objects3d/AnimationControllers.h"
#include "effects/objects3d/Butterflies.h"
#include "effects/objects3d/Clock.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using generator_test::SceneObjectRecord;
using timing_test::Bytes;

namespace
{
// A view object record of version 2: sides 1 to 4 with the two trailing values 5 and 6, the
// fractions 0.125, 0.875, 0.25, 0.75, the view flag set and speed 75.
Bytes ViewObjectRecord()
{
    // The scene object record goes in last because the view record wraps it. The numbers differ
    // from one another, so a reader that swaps fields or loses its place shows up in
    // ExpectBaseFields, which looks at the first and last of the four sides and at the outer
    // fractions.
    return Bytes()
        .Header(u"QN_ViewObjCtrl", 2)
        .I32(1)
        .I32(2)
        .I32(3)
        .I32(4)
        .I32(5)
        .I32(6)
        .F32(0.125f)
        .F32(0.875f)
        .F32(0.25f)
        .F32(0.75f)
        .Bool(true)
        .U32(75)
        .Append(SceneObjectRecord());
}

// The 3D base record: count 3, size 120, a picture and a mesh of the tests' own.
Bytes ObjectBaseRecord()
{
    return Bytes()
        .Header(u"QN_3D_Obj_Ctrl", 7)
        .U32(3)
        .U32(120)
        .Str(u"C:\\wing.png")
        .I64(11)
        .Str(u"C:\\wing.x")
        .I64(12)
        .Append(ViewObjectRecord());
}

// The butterfly's own fields come first and the 3D base record last. The two spare values, 31 and
// 32, are distinct so that the tests can tell which one was read into which field.
Bytes ButterflyRecord(int version)
{
    Bytes record = Bytes()
                       .Header(u"QN_ButterflyConstructor", version)
                       .Str(u"C:\\body.png")
                       .I64(21)
                       .Str(u"C:\\body.x")
                       .I64(22)
                       .U32(31)
                       .U32(32);
    // The wing scale exists from version 2 on and lies between the spare values and the base
    // record. A reader that ignored the version would take the first four bytes of the base header
    // for a float, or leave the scale unread, and everything after it would be shifted.
    if (version > 1)
        record.F32(1.75f);
    return record.Append(ObjectBaseRecord());
}

// The six integers are left, right, top, bottom and then the two extra values. The extras are the
// centre of the square: (100 + 300) / 2 is 200 and (50 + 250) / 2 is 150, so this record agrees
// with itself.
Bytes ClockRecord()
{
    return Bytes()
        .Header(u"QN_ClockConstructor", 1)
        .I32(100)
        .I32(300)
        .I32(50)
        .I32(250)
        .I32(200)
        .I32(150)
        .Str(u"C:\\hands.png")
        .I64(41)
        .Append(ObjectBaseRecord());
}

// Shared by the butterfly and clock tests. Both records end with the same base, so these checks
// pass only if the derived reader consumed exactly its own fields before handing over.
void ExpectBaseFields(const QN_3D_Obj_Ctrl& object)
{
    EXPECT_EQ(object.itemCount.value, 3u);
    EXPECT_EQ(object.size.value, 120u);
    EXPECT_EQ(object.texture.Path(), u"C:\\wing.png");
    EXPECT_EQ(object.texture.Stamp(), 11);
    EXPECT_EQ(object.mesh.Path(), u"C:\\wing.x");
    EXPECT_EQ(object.mesh.Stamp(), 12);
    EXPECT_EQ(object.pixelRect.left.value, 1) << "the view record follows the 3D base";
    EXPECT_EQ(object.pixelRect.bottom.value, 4);
    EXPECT_EQ(object.left, 0.125f);
    EXPECT_EQ(object.bottom, 0.75f);
    EXPECT_TRUE(object.viewFlag);
    EXPECT_EQ(object.speed.value, 75u);
}

class MeshObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The picture size is set before the document is made current, so whatever looks the
        // document up during a test finds an 800 by 600 frame.
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
        MakeCurrentDocument(&m_document);
    }
    // Takes the document out of use while the member still exists; otherwise the pointer given in
    // SetUp would stay current after the fixture is destroyed.
    void TearDown() override { MakeCurrentDocument(nullptr); }

private:
    QVI_DocResManager m_document;
};

// Counts the listeners a parameter has, by the number its notification reaches.
class CountingControl : public MediaControl
{
public:
    void OnChanged(MediaControl*) override { ++heard; }
    int heard = 0;
};
} // namespace

TEST_F(MeshObjectTest, AButterflyRecordOfEitherVersionReadsEveryField)
{
    for (const int version : {1, 2})
    {
        QN_ButterflyConstructor butterfly;
        // The listener is declared after the butterfly and is therefore destroyed first. It must
        // be removed at the end of each pass, or the parameter would be left holding the address
        // of a dead object. A fresh pair for each version also keeps the count of one from adding
        // up across passes.
        CountingControl listener;
        butterfly.firstSpare.AppendListener(&listener);
        ASSERT_TRUE(ReadRecordInto(ButterflyRecord(version), butterfly)) << "version " << version;
        EXPECT_EQ(butterfly.bodyTexture.Path(), u"C:\\body.png");
        EXPECT_EQ(butterfly.bodyTexture.Stamp(), 21);
        EXPECT_EQ(butterfly.bodyMesh.Path(), u"C:\\body.x");
        EXPECT_EQ(butterfly.bodyMesh.Stamp(), 22);
        EXPECT_EQ(butterfly.firstSpare.value, 31u);
        EXPECT_EQ(butterfly.secondSpare.value, 32u);
        EXPECT_EQ(listener.heard, 1) << "a spare value that differs notifies";
        EXPECT_EQ(butterfly.wingScale, version > 1 ? 1.75f : 1.0f)
            << "version 1 keeps the wing scale 1.0";
        ExpectBaseFields(butterfly);
        butterfly.firstSpare.RemoveListener(&listener);
    }
}

TEST_F(MeshObjectTest, AnEqualSpareValueNotifiesNobody)
{
    QN_ButterflyConstructor butterfly;
    // The field is written directly and before the listener is attached, so the only thing that
    // could be heard is the read itself. The record carries the same 31, and the reader must see
    // that nothing changed.
    butterfly.firstSpare.value = 31;
    CountingControl listener;
    butterfly.firstSpare.AppendListener(&listener);
    ASSERT_TRUE(ReadRecordInto(ButterflyRecord(2), butterfly));
    EXPECT_EQ(listener.heard, 0);
    butterfly.firstSpare.RemoveListener(&listener);
}

TEST_F(MeshObjectTest, AClockRecordReadsItsSquareAndHandsThenTheBase)
{
    QN_ClockConstructor clock;
    ASSERT_TRUE(ReadRecordInto(ClockRecord(), clock));
    EXPECT_EQ(clock.rectangle.left.value, 100);
    EXPECT_EQ(clock.rectangle.right.value, 300);
    EXPECT_EQ(clock.rectangle.top.value, 50);
    EXPECT_EQ(clock.rectangle.bottom.value, 250);
    EXPECT_EQ(clock.rectangle.firstExtra.value, 200);
    EXPECT_EQ(clock.rectangle.secondExtra.value, 150);
    EXPECT_EQ(clock.handsTexture.Path(), u"C:\\hands.png");
    EXPECT_EQ(clock.handsTexture.Stamp(), 41);
    ExpectBaseFields(clock);
    EXPECT_TRUE(clock.KindFlag());
}

TEST_F(MeshObjectTest, EveryRecordIsWrittenAsItIsReadAndCutRecordsAreRefused)
{
    const std::vector<uint8_t> butterflyBytes = ButterflyRecord(2).Get();
    const std::vector<uint8_t> clockBytes = ClockRecord().Get();
    QN_ButterflyConstructor butterfly;
    QN_ClockConstructor clock;
    ASSERT_TRUE(ReadRecordInto(butterflyBytes, butterfly));
    ASSERT_TRUE(ReadRecordInto(clockBytes, clock));
    // Written in the current versions (the hand-laid 3D base carries version 7, which its
    // reader does not examine).
    QN_ButterflyConstructor butterflyAgain;
    QN_ClockConstructor clockAgain;
    // The second pass reads what the objects themselves write, into fresh objects, and compares
    // fields instead of bytes, because the header versions of the written record may differ from
    // the hand-laid ones.
    ASSERT_TRUE(ReadRecordInto(RecordOf(butterfly), butterflyAgain));
    ASSERT_TRUE(ReadRecordInto(RecordOf(clock), clockAgain));
    ExpectBaseFields(butterflyAgain);
    ExpectBaseFields(clockAgain);
    EXPECT_EQ(butterflyAgain.wingScale, 1.75f);
    EXPECT_EQ(clockAgain.rectangle.secondExtra.value, 150);
    for (const auto* bytes : {&butterflyBytes, &clockBytes})
    {
        // Tries lengths 1, 8, 15 and so on, each shorter than the full record, so the cuts fall
        // inside headers, strings and numbers alike. New objects are made for every cut so that
        // fields left by a partial read cannot influence the next one.
        for (size_t cut = 1; cut < bytes->size(); cut += 7)
        {
            const std::vector<uint8_t> shorter(bytes->begin(), bytes->begin() + cut);
            QN_ButterflyConstructor butterflyCut;
            QN_ClockConstructor clockCut;
            // Both arrays have the same type, so the address of the vector is what tells which
            // class has to read the bytes.
            const bool read = bytes == &butterflyBytes ? ReadRecordInto(shorter, butterflyCut)
                                                       : ReadRecordInto(shorter, clockCut);
            EXPECT_FALSE(read) << "a record cut after " << cut << " bytes";
        }
    }
}

TEST_F(MeshObjectTest, ButterfliesComeAndGoOldestFirstAndTheDrawListsHoldNoLeftovers)
{
    QN_ButterflyConstructor butterfly;
    butterfly.itemCount.value = 3;
    auto runtime = butterfly.CreateRuntimeObject();
    auto& array = static_cast<QN_3DObjArray&>(*runtime);
    ASSERT_EQ(array.Items().size(), 3u) << "the items exist once construction ends";
    // The addresses identify the butterflies across the count changes below. After the count is
    // lowered, the oldest one is compared by address and not dereferenced, since its frame may be
    // gone by then.
    const QN_Frame* oldest = array.Items().front().body.get();
    const QN_Frame* second = std::next(array.Items().begin())->body.get();
    // Looks the lists up again on each call, because a count change may rebuild them. Record 0
    // holds the bodies and record 1 the wings, so three butterflies must give 3 and 6 entries. The
    // ASSERT inside leaves the lambda, not the whole test.
    auto expectLists = [&](size_t count, const char* when) {
        ASSERT_EQ(array.Records().size(), 2u) << when;
        EXPECT_EQ(array.Records()[0].items.size(), count) << when << ": one body an item";
        EXPECT_EQ(array.Records()[1].items.size(), 2 * count) << when << ": two wings an item";
        for (const MeshItem& item : array.Items())
        {
            const auto& bodies = array.Records()[0].items;
            // Together with the size check above this rules out leftovers: if the list has as many
            // entries as there are items and each item's own body is among them, no place remains
            // for the body of a removed butterfly.
            EXPECT_NE(std::find(bodies.begin(), bodies.end(), item.body.get()), bodies.end())
                << when;
        }
        EXPECT_TRUE(array.Records()[1].alpha) << "the wings blend";
        EXPECT_FALSE(array.Records()[0].alpha);
    };
    expectLists(3, "three butterflies");
    // Each butterfly's wings went in front of the list as it was bound: the newest one's first,
    // each pair in its own order.
    const auto& wings = array.Records()[1].items;
    const auto& newestWings = array.Items().back().body->Children();
    const auto& oldestWings = array.Items().front().body->Children();
    // With three butterflies the six places are: newest pair at 0 and 1, middle pair at 2 and 3,
    // oldest pair at 4 and 5. The list reference is read here, before the first count change.
    EXPECT_EQ(wings[0], newestWings.front());
    EXPECT_EQ(wings[1], newestWings.back());
    EXPECT_EQ(wings[4], oldestWings.front());
    EXPECT_EQ(wings[5], oldestWings.back());
    // The change goes through SetValue on the object the runtime holds, and the lists are checked
    // straight afterwards, with no update or draw call in between. Items and draw lists must
    // therefore follow the parameter at once.
    array.Object().itemCount.SetValue(2);
    expectLists(2, "after lowering the count");
    EXPECT_EQ(array.Items().front().body.get(), second) << "the oldest butterfly goes first";
    EXPECT_NE(array.Items().back().body.get(), oldest);
    array.Object().itemCount.SetValue(4);
    expectLists(4, "after raising it");
    // At zero the two records themselves must remain, as expectLists still asks for a size of 2;
    // just their item lists become empty.
    array.Object().itemCount.SetValue(0);
    expectLists(0, "with none");
}

TEST_F(MeshObjectTest, ACountFromADocumentMakesNoMoreItemsThanABatchDraws)
{
    // A bad document's count would otherwise become billions of frames at once.
    QN_ButterflyConstructor butterfly;
    // This is the largest 32-bit unsigned value, written straight into the field as a reader might
    // leave it. Construction has to succeed and stop at kMaxMeshItems instead of refusing the
    // object.
    butterfly.itemCount.value = 4294967295u;
    auto runtime = butterfly.CreateRuntimeObject();
    EXPECT_EQ(static_cast<QN_3DObjArray&>(*runtime).Items().size(), kMaxMeshItems);
}

TEST_F(MeshObjectTest, TheClockKeepsItsSquareAroundTheCentreWhateverSidesWereStored)
{
    // Worked from the centre (300, 200) set below: size 200 has a half of 100, giving 200 to 400
    // across and 100 to 300 down. Size 401 halves to 200 in integers, giving 100 to 500 and 0 to
    // 400, so the square is 400 wide and not 401.
    const struct
    {
        unsigned int size;
        int left, right, top, bottom;
    } cases[] = {
        {200, 200, 400, 100, 300},
        {401, 100, 500, 0, 400}, // an odd size keeps the integer half, 200
    };
    for (const auto& c : cases)
    {
        QN_ClockConstructor clock;
        ASSERT_TRUE(ReadRecordInto(ClockRecord(), clock));
        // Moves the centre away from the record's (200, 150) but leaves the sides as stored. In
        // the first case all four stored sides are then wrong, so the expected ones can come only
        // from the centre and the size.
        clock.rectangle.firstExtra.value = 300;
        clock.rectangle.secondExtra.value = 200;
        clock.size.value = c.size;
        auto runtime = clock.CreateRuntimeObject();
        const MediaRectangle& rect = static_cast<QN_ClockConstructor&>(
                                         static_cast<QN_3DObjArray&>(*runtime).Object())
                                         .rectangle;
        EXPECT_EQ(rect.left.value, c.left) << "size " << c.size;
        EXPECT_EQ(rect.right.value, c.right) << "size " << c.size;
        EXPECT_EQ(rect.top.value, c.top) << "size " << c.size;
        EXPECT_EQ(rect.bottom.value, c.bottom) << "size " << c.size;
    }
}

TEST_F(MeshObjectTest, TheClocksQuadIsItsSquareAndItsHitTestIncludesTheEdges)
{
    QN_ClockConstructor clock;
    ASSERT_TRUE(ReadRecordInto(ClockRecord(), clock));
    ScreenQuad quad;
    quad.vertices[0].u = 7.0f;
    clock.GetViewQuad(quad);
    // The corners run bottom left, top left, bottom right, top right, with y growing downwards. No
    // runtime object is created here, so the sides are the stored 100, 300, 50 and 250.
    const float expected[4][2] = {{100, 250}, {100, 50}, {300, 250}, {300, 50}};
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(quad.vertices[corner].x, expected[corner][0]) << "corner " << corner;
        EXPECT_EQ(quad.vertices[corner].y, expected[corner][1]) << "corner " << corner;
    }
    EXPECT_EQ(quad.vertices[0].u, 0.0f) << "the quad is reset first";
    // Identity matrices leave coordinates as they are, so the points below can be compared
    // directly with the sides of the square.
    SetScreenMatricesSource([](D3DXMATRIX& first, D3DXMATRIX& second) {
        D3DXMatrixIdentity(&first);
        D3DXMatrixIdentity(&second);
        return true;
    });
    const struct
    {
        float x, y;
        bool hit;
    } points[] = {{100, 50, true}, {300, 250, true}, {200, 150, true},
                  {99, 150, false}, {200, 251, false}};
    for (const auto& p : points)
        EXPECT_EQ(clock.HitTest(p.x, p.y), p.hit) << "(" << p.x << ", " << p.y << ")";
    // The source is set through a free function and would stay in force for later tests. The
    // checks since it was set are EXPECTs, so a failing point does not skip this line.
    SetScreenMatricesSource(nullptr);
}
