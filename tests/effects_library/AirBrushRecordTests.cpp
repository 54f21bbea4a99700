// The air-brush records: the stroke list of every version laid out by hand, counts the record
// cannot hold, each brush's own fields read by its class name, and what each writes read back.
#include "effects/airbrush/Aurora.h"
#include "effects/airbrush/Bling.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/airbrush/TwinklingStars.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace generator_test;
using timing_test::Bytes;
using timing_test::Reader;

namespace
{
using Attributes = std::array<float, QN_Particle::kAttributeCount>;
// Four bytes put after a record under test. A read that takes exactly the record leaves these
// four, so the remaining count shows both a field too many and a field too few.
constexpr uint32_t kSentinel = 0x5EA7C0DE;

// The shortest textured generator record, over the shortest generator record: one picture
// link, an effect link, two colours and blend mode 3.
Bytes TexGeneratorRecord()
{
    // The fields stand in the order the reader takes them, with the base record nested at the end.
    // Blend mode 3 is the last value before the base, so finding it in the brush shows that
    // everything before it was read at the right width.
    return Bytes()
        .Header(u"QN_TexParticleGenerator", 1)
        .I32(1)
        .Str(u"C:\\dab.png")
        .I64(3)
        .Str(u"common_res.dll")
        .I64(252)
        .I32(0x00102030)
        .U32(200)
        .I32(0x00405060)
        .U32(150)
        .I32(3)
        .Append(Bytes().Header(u"QN_ParticleGenerator", 1).Append(SceneObjectRecord()));
}

// An air-brush record of the version with size 24 and the given stroke list bytes.
Bytes AirBrushRecord(int version, const Bytes& strokes)
{
    // The version goes into the header only. The caller must hand over stroke bytes laid out for
    // that same version, as nothing here checks that the two agree.
    return Bytes()
        .Header(u"QN_AirBrush", version)
        .U32(24)
        .Append(strokes)
        .Append(TexGeneratorRecord());
}

// One point at (1, 2, 3) with the attribute count and the values 10, 11, ... in file order.
Bytes OnePoint(uint32_t attributeCount, int values)
{
    // The announced attribute count and the floats really written are separate arguments, so a
    // caller can promise more than it supplies. In version 3 a count of 5 means five pairs, so
    // OnePoint(5, 10) is a whole point and OnePoint(5, 9) lacks its last float.
    Bytes bytes = Bytes().U32(1).F32(1).F32(2).F32(3).U32(attributeCount);
    for (int i = 0; i < values; ++i)
        bytes.F32(static_cast<float>(10 + i));
    return bytes;
}

// Copies the attributes into a std::array so that one EXPECT_EQ compares all ten by value and a
// failure prints them together.
Attributes AttributesOf(const QN_Particle& point)
{
    Attributes values;
    std::copy(std::begin(point.attributes), std::end(point.attributes), values.begin());
    return values;
}

// Reads the record's header and the brush's reader; answers whether it read and what is left.
template <class Brush>
bool ReadBrush(const Bytes& bytes, Brush& brush, size_t& left)
{
    Reader reader(bytes);
    int version = 0;
    // The header has to come first, since it fills the version that Read needs. If it fails, the
    // brush is not touched, but the remaining count is still set for the caller.
    const bool read =
        reader.archive.ReadRecordHeader(version) && brush.Read(reader.archive, version);
    left = reader.Remaining();
    return read;
}

using RecordBrush = Concrete<QN_AirBrush>;
} // namespace

TEST(AirBrushRecord, ReadsTheStrokeListOfEveryVersion)
{
    // What a point holds when the file gives it no attributes. The cases below start from these
    // values and replace only what their version stores.
    const Attributes defaults = {0, 1, 1, 0, 0, 1, 1, 1, 1, 1};
    // With 7 pairs, pair 5 goes to attributes 5 and 10 and pair 6 to 6 and 11. So 20 and 22
    // replace the 11 and 13 that pairs 0 and 1 had put in attributes 5 and 6, while 21 and 23 have
    // no place and are dropped. In version 2 attributes 5 to 8 keep their default 1, but attribute
    // 9 becomes 0 instead of its default.
    const struct
    {
        const char* what;
        int version;
        Bytes strokes;
        Attributes expected;
    } cases[] = {
        {"version 3: pairs (i, 5 + i)",
         3,
         OnePoint(5, 10),
         {10, 12, 14, 16, 18, 11, 13, 15, 17, 19}},
        {"version 2: attributes 0 to 4, attribute 9 then 0",
         2,
         OnePoint(5, 5),
         {10, 11, 12, 13, 14, 1, 1, 1, 1, 0}},
        {"version 1: positions only, all defaults", 1, Bytes().I32(1).F32(1).F32(2).F32(3),
         defaults},
        {"version 3 with 7 pairs: attributes 10 and 11 dropped",
         3,
         OnePoint(7, 14),
         {10, 12, 14, 16, 18, 20, 22, 15, 17, 19}},
        {"version 3 with no attributes", 3, OnePoint(0, 0), defaults},
    };
    for (const auto& c : cases)
    {
        RecordBrush brush;
        size_t left = 0;
        // The sentinel follows the whole record, so the read has bytes to run into if it takes too
        // many.
        ASSERT_TRUE(ReadBrush(AirBrushRecord(c.version, c.strokes).U32(kSentinel), brush, left))
            << c.what;
        // Four bytes left means only the sentinel remains. This matters most for the dropped
        // pairs: their floats must still be consumed although nothing keeps them.
        EXPECT_EQ(left, 4u) << c.what << ": the next record would not read right";
        EXPECT_EQ(brush.size.value, 24u) << c.what;
        ASSERT_EQ(brush.strokes.size(), 1u) << c.what;
        const QN_Particle& point = brush.strokes.front();
        EXPECT_EQ(point.position, D3DXVECTOR3(1, 2, 3)) << c.what;
        EXPECT_EQ(AttributesOf(point), c.expected) << c.what;
        EXPECT_EQ(brush.blendMode.value, 3) << c.what << ": the textured record after the list";
    }
}

TEST(AirBrushRecord, RefusesCountsTheRestOfTheRecordCannotHold)
{
    // The counts are chosen to catch arithmetic as well as size. 0x40000000 attributes of four
    // bytes are 2^32 bytes, which is 0 in 32 bits, so a check multiplying in 32 bits would let
    // them through. 0x80000001 turns negative when taken as an int32.
    const struct
    {
        const char* fault;
        int version;
        Bytes strokes;
    } cases[] = {
        {"a million points in a short record", 3, Bytes().U32(1000000).F32(1).F32(2).F32(3)},
        {"a count past int32", 3, Bytes().U32(0x80000001u)},
        {"a million attributes", 3, OnePoint(1000000, 10)},
        {"a version-2 attribute count past the bytes", 2, OnePoint(0x40000000u, 5)},
        {"a negative version-1 count", 1, Bytes().I32(-1)},
        {"a point cut short", 3, OnePoint(5, 9)},
    };
    for (const auto& c : cases)
    {
        RecordBrush brush;
        // The list is read directly, without header or size, so a refusal can only come from the
        // stroke list itself.
        Reader reader(Bytes().Append(c.strokes));
        EXPECT_FALSE(ReadStrokeList(reader.archive, c.version, brush.strokes)) << c.fault;
        // In the last case the point count and position are sound and only the tenth float is
        // missing. The half-read point must not stay in the list.
        EXPECT_TRUE(brush.strokes.empty()) << c.fault << ": points appended by a failed read";
    }
}

TEST(AirBrushRecord, TheBrushesReadTheirOwnFieldsByClassName)
{
    // Every record below ends in this same base record, because a brush stores its own fields
    // first and the air-brush record after them.
    const Bytes brushRecord = AirBrushRecord(3, OnePoint(5, 10));
    const struct
    {
        const char* what;
        Bytes record;
        // The archive hands back the common base type, so each check casts to the class it
        // expects. A null cast means the class name led to another type. ASSERT_NE then leaves
        // only the check, not the loop.
        std::function<void(QN_ABObj_Constructor*)> check;
    } cases[] = {
        {"custom air brush",
         Bytes()
             .Header(u"QN_CustomAirBrush", 1)
             .Str(u"C:\\dab.png")
             .I64(9)
             .U32(40)
             .Append(brushRecord),
         [](QN_ABObj_Constructor* object) {
             auto* brush = dynamic_cast<QN_CustomAirBrush*>(object);
             ASSERT_NE(brush, nullptr);
             EXPECT_EQ(brush->image.Path(), u"C:\\dab.png");
             EXPECT_EQ(brush->image.Stamp(), 9);
             EXPECT_EQ(brush->animationSpeed.value, 40u);
             EXPECT_EQ(brush->strokes.size(), 1u);
         }},
        {"twinkling stars", Bytes().Header(u"QN_TwinklingStars", 1).U32(30).Append(brushRecord),
         [](QN_ABObj_Constructor* object) {
             auto* stars = dynamic_cast<QN_TwinklingStars*>(object);
             ASSERT_NE(stars, nullptr);
             EXPECT_EQ(stars->twinkleSpeed.value, 30u);
             EXPECT_EQ(stars->size.value, 24u);
         }},
        {"bling version 2: the fall before the rise",
         Bytes()
             .Header(u"QN_Bling", 2)
             .U32(50)
             .U32(300)
             .U32(100)
             .U32(25)
             .U32(60)
             .Append(brushRecord),
         [](QN_ABObj_Constructor* object) {
             auto* bling = dynamic_cast<QN_Bling*>(object);
             ASSERT_NE(bling, nullptr);
             EXPECT_EQ(bling->cycleSpeed.value, 50u);
             // Times are stored in hundredths of a second, so raw 300 is 3 s. The two times differ
             // so that reading the rise before the fall would show.
             EXPECT_FLOAT_EQ(bling->fallTime.Seconds(), 3.0f);
             EXPECT_FLOAT_EQ(bling->riseTime.Seconds(), 1.0f);
             EXPECT_EQ(bling->spinSpeed.value, 25u);
             EXPECT_FLOAT_EQ(bling->minimumSize.Result(), 0.6f);
         }},
        {"bling version 1: spin raw 1, no minimum size",
         Bytes().Header(u"QN_Bling", 1).U32(50).U32(300).U32(100).Append(brushRecord),
         [](QN_ABObj_Constructor* object) {
             auto* bling = dynamic_cast<QN_Bling*>(object);
             ASSERT_NE(bling, nullptr);
             EXPECT_FLOAT_EQ(bling->riseTime.Seconds(), 1.0f);
             // A version 1 record ends after the rise time. The reader has to supply the spin and
             // the minimum size itself and must not take them from the base record that follows.
             EXPECT_EQ(bling->spinSpeed.value, 1u);
             EXPECT_EQ(bling->minimumSize.Result(), 0.0f);
         }},
        {"aurora: eleven values in field order",
         Bytes()
             .Header(u"QN_Aurora", 1)
             .U32(100)
             .U32(2)
             .U32(30)
             .U32(4)
             .U32(5)
             .U32(60)
             .U32(7)
             .U32(8)
             .U32(9)
             .U32(10)
             .U32(0xFFFFFFA6u) // -90 degrees
             .Append(brushRecord),
         [](QN_ABObj_Constructor* object) {
             auto* aurora = dynamic_cast<QN_Aurora*>(object);
             ASSERT_NE(aurora, nullptr);
             EXPECT_EQ(aurora->height.value, 100u);
             EXPECT_EQ(aurora->heightWaveSpeed.value, 2u);
             // The raw values are converted in three ways: the height and alpha amplitudes are
             // percent (30 gives 0.3), the wavelengths are raw plus 1 (4 gives 5), and the sway
             // amplitude is used as it is (9 gives 9).
             EXPECT_FLOAT_EQ(aurora->heightAmplitude.Result(), 0.3f);
             EXPECT_FLOAT_EQ(aurora->heightWavelength.Result(), 5.0f);
             EXPECT_EQ(aurora->alphaWaveSpeed.value, 5u);
             EXPECT_FLOAT_EQ(aurora->alphaAmplitude.Result(), 0.6f);
             EXPECT_FLOAT_EQ(aurora->alphaWavelength.Result(), 8.0f);
             EXPECT_EQ(aurora->swaySpeed.value, 8u);
             EXPECT_FLOAT_EQ(aurora->swayAmplitude.Result(), 9.0f);
             EXPECT_FLOAT_EQ(aurora->swayWavelength.Result(), 11.0f);
             const D3DXVECTOR3 direction = aurora->SwayDirection();
             EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
             // Minus 90 degrees points along negative y. Taken as unsigned, the same bits are
             // 4294967206 degrees, which is 166 degrees past whole turns and a quite different
             // direction.
             EXPECT_NEAR(direction.y, -1.0f, 1e-6f) << "the direction is a signed angle";
         }},
    };
    for (const auto& c : cases)
    {
        // The checks carry no label of their own, so the trace names the brush in their failures.
        SCOPED_TRACE(c.what);
        ResourceBuffer buffer(c.record.Get().data(), c.record.Get().size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        auto object = archive.ReadObjectByClassName();
        ASSERT_NE(object, nullptr);
        // Nothing may be left over: the brush's own fields and the nested records together must
        // account for every byte.
        EXPECT_EQ(buffer.Remaining(), 0u);
        c.check(object.get());
    }
    // Only concrete brushes can be made by class name. The base record appears nested inside
    // theirs and is read by their own Read.
    EXPECT_EQ(ClassRegistry::Instance().Find(u"QN_AirBrush"), nullptr)
        << "the base is not registered";
}

TEST(AirBrushRecord, EveryBrushReadsBackWhatItWroteAndRefusesItCutShort)
{
    // Gives a brush two strokes, one with ten distinct attributes from 0.5 to 9.5 and one left at
    // its defaults, so a swapped or lost attribute changes the result.
    const auto paint = [](QN_AirBrush& brush) {
        brush.size.value = 31;
        QN_Particle point(4, 5, 6);
        for (int i = 0; i < QN_Particle::kAttributeCount; ++i)
            point.attributes[i] = 0.5f + i;
        brush.strokes.push_back(std::move(point));
        brush.strokes.emplace_back(7.0f, 8.0f, 9.0f);
    };
    QN_CustomAirBrush custom;
    custom.image = QN_ImageFileLink(QN_FileLink3(FileLinkValue{u"C:\\star.png", 4}));
    custom.animationSpeed.value = 70;
    QN_TwinklingStars stars;
    stars.twinkleSpeed.value = 12;
    QN_Bling bling;
    bling.cycleSpeed.value = 3;
    bling.riseTime.SetValue(40);
    bling.fallTime.SetValue(90);
    bling.spinSpeed.value = 6;
    bling.minimumSize.SetValue(20);
    QN_Aurora aurora;
    aurora.height.value = 120;
    aurora.swayAmplitude.SetValue(14);
    aurora.swayDirection.value = 45;
    const struct
    {
        const char* what;
        QN_AirBrush* written;
    } cases[] = {
        {"custom air brush", &custom},
        {"twinkling stars", &stars},
        {"bling", &bling},
        {"aurora", &aurora},
    };
    for (const auto& c : cases)
    {
        // The table holds pointers to the brushes above, so painting changes those objects before
        // they are written.
        paint(*c.written);
        const std::vector<uint8_t> bytes = RecordOf(*c.written);
        ResourceBuffer buffer(bytes.data(), bytes.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        auto object = archive.ReadObjectByClassName();
        ASSERT_NE(object, nullptr) << c.what;
        auto* read = dynamic_cast<QN_AirBrush*>(object.get());
        ASSERT_NE(read, nullptr) << c.what;
        // Writing the read brush again compares every stored field at once. It cannot show a field
        // order that is wrong in both directions alike; the records laid out by hand in the tests
        // above pin that down.
        EXPECT_EQ(RecordOf(*read), bytes) << c.what;
        ASSERT_EQ(read->strokes.size(), 2u) << c.what;
        EXPECT_EQ(read->strokes.front().attributes[9], 9.5f) << c.what;
        // Tries every proper prefix, including those that end inside the class name. The cost
        // grows with the square of the record length, so the brushes are kept small.
        for (size_t cut = 1; cut < bytes.size(); ++cut)
        {
            ResourceBuffer shorter(bytes.data(), cut);
            QN_IOF_R cutStream(&shorter);
            InArchive cutArchive(&cutStream);
            EXPECT_EQ(cutArchive.ReadObjectByClassName(), nullptr)
                << c.what << ": a record cut at " << cut << " was read";
        }
    }
}
