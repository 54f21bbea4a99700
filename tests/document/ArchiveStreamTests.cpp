/*
 * Writes values through QN_IOF_W and reads them back through QN_IOF_R, then checks that damaged
 * input is refused. WriteAll lays down the fields of Primitives in a fixed order and ReadAll takes
 * them back in the same order, so both functions and the struct must change together. For reading,
 * a ResourceBuffer over the bytes feeds a stream, and an InArchive works on that stream; for
 * writing, an OutArchive works on a QN_IOF_W whose Bytes() become the input. Other tests fix exact
 * bytes, lasting failure, GUID text, blob lists and record headers.
 */
#include "document/archive/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Every primitive of the format, once, with values at the edges of their types.
struct Primitives
{
    int intValue = std::numeric_limits<int>::min();
    unsigned int uintValue = 0xFFFFFFFFu;
    LONG longValue = -2;
    // One above the minimum is 0x8000000000000001, so the lowest and the highest byte are both
    // nonzero and a lost or swapped half shows up.
    int64_t int64Value = std::numeric_limits<int64_t>::min() + 1;
    float floatValue = -0.0f;
    float nanValue = std::numeric_limits<float>::quiet_NaN();
    POINT point = {-640, 480};
    qvi_char wchar = u'\xFFFF';
    char charValue = '\x80';
    bool trueValue = true;
    bool falseValue = false;
    // The literal is split because a hex escape takes every hex digit after it, and the e that
    // follows \xDF is one.
    qvi_string text = u"Gr\xFC\xDF" u"e \x263A";
    DataBlob data{u"C:\\clips\\a.wav", {0, 1, 2, 0xFF}};
    ResourceBlob resource{202, u"common_res.dll"};
    Bytes raw = {9, 8, 7};
};

// Returns the bytes by value, because the stream that holds them ends with this function. The raw
// bytes go last, so the final cut of the truncation test falls inside them.
Bytes WriteAll(const Primitives& p)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteInt(p.intValue);
    archive->WriteUInt(p.uintValue);
    archive->WriteLong(p.longValue);
    archive->WriteInt64(p.int64Value);
    archive->WriteFloat(p.floatValue);
    archive->WriteFloat(p.nanValue);
    archive->WritePoint(p.point);
    archive->WriteWChar(p.wchar);
    archive->WriteChar(p.charValue);
    archive->WriteBool(p.trueValue);
    archive->WriteBool(p.falseValue);
    archive->WriteWString(p.text);
    archive->WriteDataBlob(p.data);
    archive->WriteResourceBlob(p.resource);
    archive->WriteBytes(p.raw.size(), p.raw.data());
    return stream.Bytes();
}

// Reads the fields WriteAll wrote, in order; false at the first that fails.
bool ReadAll(InArchive& archive, Primitives& p)
{
    // ReadBytes fills a block of a length the caller gives, so raw needs its 3 elements before the
    // chain below uses them. Zeroing them also removes the initial 9, 8, 7, which would hide a
    // read that stored nothing.
    p.raw.assign(3, 0);
    return archive->ReadInt(p.intValue) && archive->ReadUInt(p.uintValue) &&
           archive->ReadLong(p.longValue) && archive->ReadInt64(p.int64Value) &&
           archive->ReadFloat(p.floatValue) && archive->ReadFloat(p.nanValue) &&
           archive->ReadPoint(p.point) && archive->ReadWChar(p.wchar) &&
           archive->ReadChar(p.charValue) && archive->ReadBool(p.trueValue) &&
           archive->ReadBool(p.falseValue) && archive->ReadWString(p.text) &&
           archive->ReadDataBlob(p.data) && archive->ReadResourceBlob(p.resource) &&
           archive->ReadBytes(p.raw.size(), p.raw.data());
}

// Comparing floats by value would not do here: -0.0f equals 0.0f, and a NaN does not equal itself.
// As bits, -0.0f is 0x80000000 and 0.0f is 0.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Gives the fields values that differ from those written, so one that was never read fails its
// comparison. That is why falseValue starts as true. raw is left alone because ReadAll clears it.
Primitives Zeroed()
{
    Primitives p;
    p.intValue = 0;
    p.uintValue = 0;
    p.longValue = 0;
    p.int64Value = 0;
    p.floatValue = 1.0f;
    p.nanValue = 0.0f;
    p.point = {0, 0};
    p.wchar = 0;
    p.charValue = 0;
    p.trueValue = false;
    p.falseValue = true;
    p.text.clear();
    p.data = DataBlob();
    p.resource = ResourceBlob();
    return p;
}

TEST(ArchiveStreams, EveryPrimitiveSurvivesAWriteAndARead)
{
    const Primitives written;
    const Bytes bytes = WriteAll(written);
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    Primitives read = Zeroed();
    ASSERT_TRUE(ReadAll(archive, read));
    // Leftover bytes would mean that writer and reader disagree on the size of some field.
    EXPECT_TRUE(buffer.AtEnd());

    EXPECT_EQ(read.intValue, written.intValue);
    EXPECT_EQ(read.uintValue, written.uintValue);
    EXPECT_EQ(read.longValue, written.longValue);
    EXPECT_EQ(read.int64Value, written.int64Value);
    EXPECT_EQ(Bits(read.floatValue), Bits(-0.0f)) << "the sign of zero is kept";
    EXPECT_EQ(Bits(read.nanValue), Bits(written.nanValue)) << "NaN bits are kept";
    EXPECT_EQ(read.point.x, -640);
    EXPECT_EQ(read.point.y, 480);
    EXPECT_EQ(read.wchar, written.wchar);
    EXPECT_EQ(read.charValue, written.charValue);
    EXPECT_TRUE(read.trueValue);
    EXPECT_FALSE(read.falseValue);
    EXPECT_EQ(read.text, written.text);
    EXPECT_EQ(read.data.Name(), written.data.Name());
    EXPECT_EQ(Bytes(read.data.Bytes(), read.data.Bytes() + read.data.Size()),
              (Bytes{0, 1, 2, 0xFF}));
    EXPECT_EQ(read.resource.ResourceId(), 202);
    EXPECT_EQ(read.resource.ModuleName(), u"common_res.dll");
    EXPECT_FALSE(read.resource.HasBytes());
    EXPECT_EQ(read.raw, written.raw);
}

// The encodings themselves, byte for byte.
TEST(QN_IOF_W, WritesLittleEndianFieldsWithoutPadding)
{
    QN_IOF_W stream;
    stream.WriteInt(-2);
    stream.WriteBool(true);
    stream.WriteFloat(1.0f);
    stream.WriteInt64(0x0102030405060708);
    stream.WritePoint({1, -1});
    stream.WriteDataBlob(DataBlob(u"", {0xEE}));
    // In order: -2 in four bytes, true in one, 1.0f as 0x3F800000, the int64 from 08 down to 01,
    // and the point as 1 and -1. The blob follows as its size 1, the byte EE and the empty name FF
    // FE FF 00. That is 4 + 1 + 4 + 8 + 8 + 9 = 34 bytes, with no alignment after the bool.
    EXPECT_EQ(stream.Bytes(), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x08,
                                     0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x00,
                                     0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xEE,
                                     0xFF, 0xFE, 0xFF, 0x00}));
}

TEST(QN_IOF_R, AnyNonZeroByteIsTrue)
{
    const Bytes bytes = {0x00, 0x01, 0x02, 0xFF};
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    // Each element starts as the opposite of the expected result, so a ReadBool that succeeds
    // without storing anything is caught.
    bool values[4] = {true, false, false, false};
    for (bool& value : values)
        ASSERT_TRUE(stream.ReadBool(value));
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]) << "2 is true, not only 1";
    EXPECT_TRUE(values[3]);
}

// Cutting the record anywhere makes the read fail, never crash, and never read past the cut.
TEST(QN_IOF_R, TruncationAtEveryByteFailsTheRead)
{
    const Bytes bytes = WriteAll(Primitives());
    // Cut 0 is the empty input, and the last cut lacks just the final byte of raw. The full length
    // is left out because that read succeeds.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        const Bytes truncated(bytes.begin(), bytes.begin() + cut);
        ResourceBuffer buffer(truncated.data(), truncated.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        Primitives read = Zeroed();
        EXPECT_FALSE(ReadAll(archive, read)) << "cut at " << cut;
        EXPECT_TRUE(archive.Failed()) << "cut at " << cut;
        EXPECT_LE(buffer.Position(), cut) << "cut at " << cut;
    }
}

TEST(QN_IOF_R, AFailedReadFailsEveryLaterRead)
{
    // Seven bytes are too few for an int64 but enough for the int 5 at their start. Only the
    // failure remembered by the stream can make the second read fail.
    const Bytes bytes = {5, 0, 0, 0, 0xFF, 0xFE, 0xFF};
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    int64_t tooWide = 11;
    EXPECT_FALSE(stream.ReadInt64(tooWide)) << "8 bytes are not there";
    EXPECT_EQ(tooWide, 11) << "the target is untouched";

    int value = 9;
    EXPECT_FALSE(stream.ReadInt(value)) << "the int is there, but the stream is out of step";
    EXPECT_EQ(value, 9);
    EXPECT_EQ(buffer.Position(), 0u);
}

TEST(QN_IOF_W, CannotRead)
{
    QN_IOF_W stream;
    int value = 4;
    EXPECT_FALSE(stream.ReadInt(value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(stream.Failed());
}

TEST(InArchive, ReadsGuidTextAndGivesTheNullGuidForBadText)
{
    const GUID known = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    QN_IOF_W writer;
    OutArchive out(&writer);
    out.WriteGuid(known);
    out->WriteWString(u"{6B29FC40-CA47-1067-B31D-00DD010662D}");
    out->WriteInt(77);

    const Bytes& bytes = writer.Bytes();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    GUID first{};
    // Starts as a valid GUID, so the null GUID expected below must have been stored by ReadGuid.
    GUID second = known;
    int sentinel = 0;
    ASSERT_TRUE(archive.ReadGuid(first));
    ASSERT_TRUE(archive.ReadGuid(second)) << "an unparsable text is still a whole string";
    ASSERT_TRUE(archive->ReadInt(sentinel));
    EXPECT_EQ(first, known);
    EXPECT_EQ(second, GUID{}) << "one digit short gives the null GUID";
    EXPECT_EQ(sentinel, 77);
}

TEST(InArchive, ReadsResourceBlobListsAndRefusesImpossibleCounts)
{
    QN_IOF_W writer;
    writer.WriteInt(2);
    writer.WriteResourceBlob(ResourceBlob(5, u"a.dll"));
    writer.WriteResourceBlob(ResourceBlob(u"C:\\p.png"));
    const Bytes valid = writer.Bytes();

    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        // Size of the list after the call; it held one element before. With the second blob cut
        // off this is 2, because the first one stays appended although the call fails. The size
        // alone is therefore no sign of success.
        size_t blobs;
    } cases[] = {
        {"two blobs appended after the one already there", valid, true, 3},
        {"count 0 appends nothing", {0, 0, 0, 0}, true, 1},
        {"negative count", {0xFE, 0xFF, 0xFF, 0xFF}, false, 1},
        {"0x7FFFFFFF blobs cannot follow 4 bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, false, 1},
        {"second blob cut off", Bytes(valid.begin(), valid.end() - 1), false, 2},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        std::vector<ResourceBlob> blobs(1);
        EXPECT_EQ(archive.ReadResourceBlobList(blobs), c.ok) << c.fault;
        EXPECT_EQ(blobs.size(), c.blobs) << c.fault;
    }
}

TEST(InArchive, RecordHeaderGivesNameAndVersion)
{
    QN_IOF_W writer;
    // The temporary archive is gone after this line, but the bytes stay in writer.
    OutArchive(&writer).WriteRecordHeader(u"QN_AudioFile", 1);
    const Bytes& bytes = writer.Bytes();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    qvi_string name;
    int version = 0;
    ASSERT_TRUE(archive.ReadRecordHeader(name, version));
    EXPECT_EQ(name, u"QN_AudioFile");
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(buffer.AtEnd());
}
} // namespace
