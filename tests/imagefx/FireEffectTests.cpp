// The fire effect without a device: its record in every version, read by class name, its
// defaults, the colours and strengths it sends at an intensity, its grid's texture range, its
// scroll constants and the copy the flame layer takes of a read fire.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/fire/FireEffect.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
// The corners run top left, bottom left, top right, bottom right: a quad 300 wide and 200 high. No
// two corners are equal, so a reader that swaps them is noticed.
const D3DXVECTOR3 kCorners[4] = {{10, 20, 0}, {10, 220, 0}, {310, 20, 0}, {310, 220, 0}};

// The image-effect record of the given version with the quad and integer above.
void WriteBaseRecord(OutArchive& archive, int version)
{
    archive.WriteRecordHeader(u"QN_FX_Constructor", version);
    archive->WriteUInt(50); // speed raw
    archive->WriteInt(0);   // mode
    archive.WriteGuid(GUID{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}});
    archive->WriteWString(u"");
    archive->WriteBool(true);
    archive->WriteWString(u"common_res.dll");
    archive->WriteInt64(92);
    // The fields grow with the version: 2 adds one integer, 3 the quad and the image effect's
    // integer, 4 one more integer. A version-2 base therefore carries no quad, and a fire record
    // that nests it has to supply the quad itself.
    if (version >= 2)
        archive->WriteUInt(50);
    if (version >= 3)
    {
        for (const D3DXVECTOR3& corner : kCorners)
        {
            archive->WriteFloat(corner.x);
            archive->WriteFloat(corner.y);
            archive->WriteFloat(corner.z);
        }
        archive->WriteInt(6);
    }
    if (version >= 4)
        archive->WriteUInt(0);
    // A fire is made just to reach the innermost base; the qualified call writes that part alone
    // and leaves out the fire's and the image effect's own fields, which are written by hand here.
    QN_FireFX base;
    base.QN_ABObj_Constructor::Write(archive);
}

// Three floats a corner, in the same corner order as the base record uses from version 3 on, so
// both places can be checked against the same constants.
void WriteQuad(OutArchive& archive)
{
    for (const D3DXVECTOR3& corner : kCorners)
    {
        archive->WriteFloat(corner.x);
        archive->WriteFloat(corner.y);
        archive->WriteFloat(corner.z);
    }
}

void WriteColoursAndPictures(OutArchive& archive)
{
    // A COLORREF is laid out as 0x00BBGGRR, which makes 0x00FF00 green and 0xFF0000 blue, not red.
    archive->WriteInt(0x00FF00); // first colour: green
    archive->WriteInt(0xFF0000); // second colour: blue
    archive->WriteInt(4);        // the fire's integer
    archive->WriteWString(u"C:\\fire\\pattern.png");
    archive->WriteInt64(11);
    archive->WriteWString(u"C:\\fire\\noise.png");
    archive->WriteInt64(12);
}

void WriteScaledValues(OutArchive& archive)
{
    // Density is raw x 0.01 - 1, so 150 gives 1.5 - 1 = 0.5 and a raw 100 would be neutral.
    archive->WriteUInt(150); // density 0.5
    archive->WriteUInt(25);  // brightness 0.5
    // The repeat is raw x 0.01, hence 200 for 2.0. All three raw values differ, so a reader that
    // mixes up their order fails the checks.
    archive->WriteUInt(200); // repeat 2.0
}

// A fire record of the version, its fields where that version keeps them, then the sentinel.
std::vector<uint8_t> FireRecord(int version)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_FireFX", version);
        // Version 2 keeps the quad and the image effect's integer among the fire's own fields and
        // nests a base of version 2, which lacks both. From version 3 on they sit in the nested
        // version-4 base instead. The final branch, taken for version 1, has no fire fields at
        // all.
        if (version == 2)
        {
            WriteQuad(archive);
            WriteColoursAndPictures(archive);
            archive->WriteInt(6); // the image effect's integer
            WriteScaledValues(archive);
            WriteBaseRecord(archive, 2);
        }
        else if (version >= 3)
        {
            WriteColoursAndPictures(archive);
            WriteScaledValues(archive);
            WriteBaseRecord(archive, 4);
        }
        else
            WriteBaseRecord(archive, 4);
        // The sentinel follows the nested base directly, so a reader that takes one field too many
        // or too few misses it.
        archive->WriteInt(kSentinel);
    });
}

std::unique_ptr<QN_FireFX> ReadFire(const std::vector<uint8_t>& bytes)
{
    auto object = ReadRegisteredThenSentinel(bytes);
    auto* fire = dynamic_cast<QN_FireFX*>(object.get());
    if (!fire)
        return nullptr;
    // The cast pointer and the first owner name the same object; without the release both would
    // delete it. When the cast fails the first owner keeps the object and frees it.
    object.release();
    return std::unique_ptr<QN_FireFX>(fire);
}

void ExpectDefaultFields(const QN_FireFX& fire, const char* what)
{
    // Red sits in the low byte and green in the next, so 0xFFFF is red plus green, which is
    // yellow.
    EXPECT_EQ(fire.firstColour.value, 0xFFFFu) << what << ": yellow";
    EXPECT_EQ(fire.secondColour.value, 0xFFu) << what << ": red";
    EXPECT_NEAR(fire.density.Result(), 0.0f, 1e-6) << what;
    EXPECT_NEAR(fire.brightness.Result(), 0.3f, 1e-6) << what;
    EXPECT_NEAR(fire.patternRepeat.Result(), 1.0f, 1e-6) << what;
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    EXPECT_TRUE((fire.patternLink.Value() == FileLinkValue{u"common_res.dll", 93})) << what;
    EXPECT_TRUE((fire.noiseLink.Value() == FileLinkValue{u"common_res.dll", 8})) << what;
}
} // namespace

TEST(FireEffect, DefaultsOfANewFire)
{
    const QN_FireFX fire;
    ExpectDefaultFields(fire, "a new fire");
    EXPECT_TRUE((fire.effectLink.Value() == FileLinkValue{u"common_res.dll", 92}));
    // The speed factor is raw x 0.02, so the default raw 50 plays at 1.0.
    EXPECT_NEAR(fire.speed.Result(), 1.0f, 1e-6) << "raw 50 at 0.02";
    EXPECT_EQ(fire.fireValue.value, 0);
}

TEST(FireEffect, ReadsEveryVersionOfItsRecordByClassName)
{
    const auto old = ReadFire(FireRecord(1));
    ASSERT_TRUE(old) << "a version-1 record read out of step";
    // With no fire fields in the record, the values of a new fire have to survive the read.
    ExpectDefaultFields(*old, "version 1 carries only the base");
    // Corner 3 is the bottom right one at (310, 220). Its x can only come from the nested
    // version-4 base, since a version-1 fire record holds no quad of its own.
    EXPECT_EQ(old->quad.corners[3].value.x, 310.0f) << "the base record's quad";

    // Both versions are held to the same expectations although their layouts differ: the quad and
    // the integer 6 come from the fire's own fields in version 2 and from the nested base in
    // version 3.
    for (const int version : {2, 3})
    {
        const auto fire = ReadFire(FireRecord(version));
        ASSERT_TRUE(fire) << "version " << version << " read out of step";
        EXPECT_EQ(fire->firstColour.value, 0x00FF00u) << version;
        EXPECT_EQ(fire->secondColour.value, 0xFF0000u) << version;
        EXPECT_EQ(fire->fireValue.value, 4) << version;
        EXPECT_TRUE((fire->patternLink.Value() == FileLinkValue{u"C:\\fire\\pattern.png", 11}));
        EXPECT_TRUE((fire->noiseLink.Value() == FileLinkValue{u"C:\\fire\\noise.png", 12}));
        EXPECT_NEAR(fire->density.Result(), 0.5f, 1e-6) << version;
        EXPECT_NEAR(fire->brightness.Result(), 0.5f, 1e-6) << version;
        EXPECT_NEAR(fire->patternRepeat.Result(), 2.0f, 1e-6) << version;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fire->quad.corners[i].value.y, kCorners[i].y) << version << ", corner " << i;
        EXPECT_EQ(fire->integerValue.value, 6) << version << ": the image effect's integer";
    }
}

TEST(FireEffect, WritesVersion3AndReadsItBack)
{
    QN_FireFX fire;
    fire.firstColour.value = 0x123456;
    fire.secondColour.value = 0x654321;
    fire.fireValue.value = 9;
    fire.patternLink.SetValueQuietly({u"C:\\a.png", 3});
    fire.noiseLink.SetValueQuietly({u"C:\\b.png", 4});
    fire.density.SetValue(20);
    fire.brightness.SetValue(30);
    fire.patternRepeat.SetValue(40);
    fire.quad.SetCentred(100, 50, D3DXVECTOR3(60, 70, 0));
    // Comparing the bytes of two writes covers each field the record holds without naming it, but
    // it cannot show a field that the writer leaves out.
    const auto bytes = WrittenWithSentinel(fire);
    const auto read = ReadFire(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(WrittenWithSentinel(*read), bytes);
    // Raw 20 gives 0.2 - 1 = -0.8. This checks the derived result, which equal bytes alone would
    // not prove, because the record stores the raw value.
    EXPECT_NEAR(read->density.Result(), -0.8f, 1e-6) << "the scaled values act after the read";
}

TEST(FireEffect, RecordCutShortFailsTheRead)
{
    const std::vector<uint8_t> whole = FireRecord(3);
    // The first two cuts fall early in the record, while the last removes the sentinel and some
    // bytes of the nested base before it.
    for (const size_t cut : {size_t{30}, size_t{70}, whole.size() - 8})
        EXPECT_FALSE(ReadFire(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
}

TEST(FireEffect, ColoursAndStrengthsFollowTheIntensity)
{
    const struct
    {
        float intensity;
        float brightness, density;
    } cases[] = {
        {1.0f, 0.3f, 0.0f},
        {0.0f, 0.0f, -1.0f},
        {0.5f, 0.075f, -0.5f},
    };
    for (const auto& c : cases)
    {
        // A new fire for each case keeps the clock and time line of one intensity out of the next.
        QN_FireFX fire;
        SetIntensity(fire, c.intensity);
        ASSERT_NEAR(fire.Intensity(), c.intensity, 1e-6) << "the time line's intensity";
        const FireColourValues values = fire.ColourValues(fire.Intensity());
        // The first colour is yellow (1, 1, 0) and the second red (1, 0, 0). K1 is the second as
        // it stands and K2 the difference first - second = (0, 1, 0), so K1 + K2 gives the first
        // colour back.
        const float k1[3] = {1, 0, 0}, k2[3] = {0, 1, 0};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(values.colorK1[i], k1[i]) << "ColorK1 is the red second colour";
            EXPECT_FLOAT_EQ(values.colorK2[i], k2[i]) << "ColorK2 is yellow minus red";
        }
        EXPECT_NEAR(values.brightness, c.brightness, 1e-6) << "I " << c.intensity;
        EXPECT_NEAR(values.density, c.density, 1e-6) << "I " << c.intensity;
    }
}

TEST(FireEffect, GridTextureRangeFollowsThePatternRepeat)
{
    // The right edge's u is 1 / repeat: raw 200 is a repeat of 2 and gives 0.5. Raw 0 would divide
    // by zero, so the result expected there is the one of repeat 1.
    const struct
    {
        const char* fault;
        unsigned int repeatRaw;
        float uEnd;
    } cases[] = {
        {"repeat 1 spans the pattern once", 100, 1.0f},
        {"repeat 2 shows half the pattern", 200, 0.5f},
        {"a repeat of 0 must not put u at infinity", 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        QN_FireFX fire;
        // A quad of 200 x 100 centred on (100, 50) runs from (0, 0) to (200, 100), which are the
        // positions checked at the end.
        fire.quad.SetCentred(200, 100, D3DXVECTOR3(100, 50, 0));
        fire.patternRepeat.SetValue(c.repeatRaw);
        const GridCorners corners = fire.GridCornersOverQuad();
        // In the corner names the first digit goes with u and the second with v, so p10 is top
        // right and p01 bottom left. The repeat changes u alone; v stays 0 to 1.
        EXPECT_FLOAT_EQ(corners.p00.u, 0.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p01.u, 0.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p10.u, c.uEnd) << c.fault;
        EXPECT_FLOAT_EQ(corners.p11.u, c.uEnd) << c.fault;
        EXPECT_FLOAT_EQ(corners.p00.v, 0.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p01.v, 1.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p10.v, 0.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p11.v, 1.0f) << c.fault;
        EXPECT_FLOAT_EQ(corners.p11.x, 200.0f) << c.fault << ": positions are the quad's";
        EXPECT_FLOAT_EQ(corners.p01.y, 100.0f) << c.fault << ": positions are the quad's";
    }
}

TEST(FireEffect, ScrollConstantsRunWithTheClock)
{
    QN_FireFX fire;
    // AdvanceTime is given the running time, not the length of a step: ten calls at 0.2, 0.4 up to
    // 2.0 leave a total of 2.0.
    for (int step = 1; step <= 10; ++step)
        fire.AdvanceTime(0.2f * step);
    ASSERT_NEAR(fire.speed.Total(), 2.0f, 1e-5) << "speed factor 1";
    const FireScroll scroll = FireScrollAt(fire.speed.Total());
    EXPECT_EQ(scroll.c11[0], 0.0f);
    EXPECT_EQ(scroll.c12[0], 0.0f);
    EXPECT_EQ(scroll.c13[0], 0.0f);
    // The three expected offsets are the total of 2.0 times 1.3, 2.1 and 2.3. The different rates
    // keep the three scrolls from moving as one.
    EXPECT_NEAR(scroll.c11[1], 2.6f, 1e-5);
    EXPECT_NEAR(scroll.c12[1], 4.2f, 1e-5);
    EXPECT_NEAR(scroll.c13[1], 4.6f, 1e-5);
}

TEST(FireEffect, MatricesTakeTheObjectThroughViewAndProjection)
{
    // Declared first because Matrices needs a current view; the end of the test shows that it
    // returns nothing without one.
    CurrentTarget target(400, 300);
    QN_FireFX fire;
    D3DXMATRIX object;
    D3DXMatrixTranslation(&object, 10.0f, 20.0f, 0.0f);
    const auto matrices = fire.Matrices(object);
    ASSERT_TRUE(matrices);
    // The picture's pixel (10, 20) is (0, 0) of the object: both must land on one point.
    const D3DXVECTOR3 origin(0, 0, 0), pixel(10, 20, 0);
    D3DXVECTOR3 viaWorld, viaPicture;
    D3DXVec3TransformCoord(&viaWorld, &origin, &matrices->worldViewProj);
    // The world matrix moves (0, 0) to (10, 20). Sending that pixel through view and projection
    // alone must therefore give the same point, which shows that the object matrix is applied once
    // and before the view.
    D3DXVec3TransformCoord(&viaPicture, &pixel, &matrices->viewProj);
    EXPECT_NEAR(viaWorld.x, viaPicture.x, 1e-5);
    EXPECT_NEAR(viaWorld.y, viaPicture.y, 1e-5);

    CurrentViewSlot::Set(nullptr);
    EXPECT_FALSE(fire.Matrices(object)) << "without a view there is nothing to send";
}

// The flame layer reads a fire from its record and takes its values into the fire it embeds.
TEST(FireEffect, AssignmentTakesEveryValueAndKeepsTheListeners)
{
    const auto read = ReadFire(FireRecord(3));
    ASSERT_TRUE(read);
    // Two steps leave both the total and the last time at 0.15, so a clock that was not copied
    // would still show its starting values below.
    read->speed.Advance(0.0f);
    read->speed.Advance(0.15f);
    read->effectMode.value = 1;
    read->name = u"flames";
    read->depth.value = 60;
    QN_FireFX embedded;
    struct Counter : MediaControl
    {
        void OnChanged(MediaControl*) override { ++count; }
        int count = 0;
    } heard;
    // The listener is attached before the assignment: it has to stay attached while the values are
    // replaced, and it has to hear the new density exactly once.
    embedded.density.AppendListener(&heard);

    embedded = *read;
    EXPECT_EQ(WrittenWithSentinel(embedded), WrittenWithSentinel(*read))
        << "a value the assignment left out shows in the record";
    EXPECT_NEAR(embedded.density.Result(), 0.5f, 1e-6) << "the scaled result follows";
    EXPECT_EQ(heard.count, 1) << "the embedded fire's own listener hears the new value";
    EXPECT_NEAR(embedded.speed.Total(), 0.15f, 1e-6) << "the clock comes along";
    EXPECT_NEAR(embedded.speed.LastTime(), 0.15f, 1e-6) << "the clock comes along";
    EXPECT_TRUE(embedded.key.guid == read->key.guid);
    // Both fires must hold the same time line object, not an equal copy of it.
    EXPECT_EQ(embedded.timing.Current(), read->timing.Current()) << "the time line is shared";
    // The listener is declared after the fire and so is destroyed first; it is taken off here so
    // that the fire is not left holding a pointer to it.
    embedded.density.RemoveListener(&heard);
}

TEST(FireEffect, CloneCopiesEveryValue)
{
    const auto read = ReadFire(FireRecord(3));
    ASSERT_TRUE(read);
    const auto clone = read->Clone();
    // Equal records prove the copy of the stored values; state that the record does not hold, such
    // as the running clock, is outside this check.
    EXPECT_EQ(WrittenWithSentinel(*clone), WrittenWithSentinel(*read));
}
