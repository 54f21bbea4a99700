/*
 * Checks the binary form of media parameters by writing them to memory, comparing the bytes and
 * reading them back. Written and ReadsExactly wrap the stream and archive layers, so a test passes
 * just the call it wants to exercise. A successful read must also consume the whole record, which
 * catches a field that is too short as well as one that is missing. Compound records are stored
 * only after they have been read completely, so a short one leaves its target unchanged.
 */
#include "document/params/ParamRecords.h"
#include "document/params/ScaledParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Runs the given writer on an archive over a fresh in-memory stream and returns what the stream
// collected. The bytes are fetched after the writer returns, so they hold its complete output.
template <class Write>
Bytes Written(Write write)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    write(archive);
    return stream.Bytes();
}

// Reads with read() from the bytes; answers whether it succeeded and consumed them all.
template <class Read>
bool ReadsExactly(const Bytes& bytes, Read read)
{
    // Each layer is built on the address of the one before it, so the declarations have to stay in
    // this order. AtEnd is asked on the buffer itself, after the read has moved through it.
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    return read(archive) && buffer.AtEnd();
}

// Builds the expected bytes of a float sequence, lowest byte first. Shifting the bit pattern makes
// the order independent of the host: 1.0f is 0x3F800000 and gives 00 00 80 3F.
Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes bytes;
    for (float value : values)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

// Writes a parameter holding the value, checks the record size, then reads the bytes into a
// default parameter. The size check matters because a reader and writer that share the same wrong
// width would still agree with each other.
template <class T>
void ExpectRoundTrip(const T& value, size_t expectedBytes, const char* what)
{
    MediaParamT<T> written(value);
    const Bytes bytes = Written([&](OutArchive& out) { WriteParam(out, written); });
    EXPECT_EQ(bytes.size(), expectedBytes) << what;
    MediaParamT<T> read;
    EXPECT_TRUE(ReadsExactly(bytes, [&](InArchive& in) {
        return ReadParam(in, read, ParamRead::Raw);
    })) << what;
    EXPECT_TRUE(ParamValuesEqual(read.value, value)) << what;
}
} // namespace

TEST(ParamRecords, TypedParametersRoundTripAsTheirPrimitive)
{
    ExpectRoundTrip<int>(-5, 4, "int32");
    ExpectRoundTrip<unsigned int>(0xFFFFFFFFu, 4, "uint32");
    ExpectRoundTrip<COLORREF>(0x00123456u, 4, "a COLORREF is not a uint32");
    ExpectRoundTrip<float>(-1.25f, 4, "float32");
    ExpectRoundTrip<D3DXVECTOR3>(D3DXVECTOR3(1, -2, 3.5f), 12, "three float32");
    ExpectRoundTrip<POINT>(POINT{-7, 9}, 8, "point");
    // Six UTF-16 units take 12 bytes, and 4 more come on top of the text.
    ExpectRoundTrip<qvi_string>(u"Aurora", 4 + 12, "wstring");
    const GUID guid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The text has 32 hex digits, 4 hyphens and 2 braces, so 38 characters of two bytes make 76.
    ExpectRoundTrip<GUID>(guid, 4 + 76, "the GUID as its 38-character text");
}

TEST(ParamRecords, ScaledParameterStoresTheRawValueAndReadsInTheNamedMode)
{
    TimeParam written(250);
    const Bytes bytes = Written([&](OutArchive& out) { WriteParam(out, written); });
    EXPECT_EQ(bytes, (Bytes{250, 0, 0, 0})) << "the scaled result was stored, not the raw value";

    // Starts at 100, which is 1.0 second, so a result left alone can be told from one recomputed
    // as 250 / 100 = 2.5. The raw read must leave the old result in place, and the refreshing read
    // must update it.
    TimeParam raw(100);
    ASSERT_TRUE(
        ReadsExactly(bytes, [&](InArchive& in) { return ReadParam(in, raw, ParamRead::Raw); }));
    EXPECT_FLOAT_EQ(raw.Seconds(), 1.0f) << "a raw read recomputed the result";
    TimeParam refreshed(100);
    ASSERT_TRUE(ReadsExactly(
        bytes, [&](InArchive& in) { return ReadParam(in, refreshed, ParamRead::Refreshing); }));
    EXPECT_FLOAT_EQ(refreshed.Seconds(), 2.5f) << "a refreshing read left the result stale";
}

TEST(ParamRecords, CompoundRecordsKeepTheirFieldOrder)
{
    // left 1, right 2, top 3, bottom 4, extras -1 and 6
    const Bytes rectBytes = {1, 0, 0, 0, 2,    0,    0,    0,    3, 0, 0, 0,
                             4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0};
    // Each side has a different value, so any two swapped fields fail a comparison. Right comes
    // before top in the record, and the four 0xFF bytes must be read as a signed -1.
    MediaRectangle rect;
    ASSERT_TRUE(
        ReadsExactly(rectBytes, [&](InArchive& in) { return ReadMediaRectangle(in, rect); }));
    EXPECT_EQ(rect.left.value, 1);
    EXPECT_EQ(rect.right.value, 2) << "right is not the second field";
    EXPECT_EQ(rect.top.value, 3);
    EXPECT_EQ(rect.bottom.value, 4);
    EXPECT_EQ(rect.firstExtra.value, -1);
    EXPECT_EQ(rect.secondExtra.value, 6);
    EXPECT_EQ(Written([&](OutArchive& out) { WriteMediaRectangle(out, rect); }), rectBytes);

    // Each value is ten times the corner number plus the axis number, so 12 can only be z of
    // corner 1. Four corners of three floats make 48 bytes.
    const Bytes quadBytes = FloatBytes({0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32});
    MediaQuad quad;
    ASSERT_TRUE(ReadsExactly(quadBytes, [&](InArchive& in) { return ReadMediaQuad(in, quad); }));
    EXPECT_EQ(quad.corners[1].value, D3DXVECTOR3(10, 11, 12)) << "corners not x, y, z in order";
    EXPECT_EQ(quad.corners[3].value, D3DXVECTOR3(30, 31, 32));
    EXPECT_EQ(Written([&](OutArchive& out) { WriteMediaQuad(out, quad); }), quadBytes);

    // hue 120, saturation 100, brightness 100, and a stored colour that is not their green
    Bytes hsbBytes = {120, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0};
    // Quarters are exact in binary, so the colour can be compared with plain equality. Three
    // 4-byte integers and these four floats make a 28-byte record.
    const Bytes rgba = FloatBytes({0.25f, 0.5f, 0.75f, 1.0f});
    hsbBytes.insert(hsbBytes.end(), rgba.begin(), rgba.end());
    SmartColorHSB colour;
    ASSERT_TRUE(
        ReadsExactly(hsbBytes, [&](InArchive& in) { return ReadSmartColorHSB(in, colour); }));
    EXPECT_EQ(colour.hue.value, 120u);
    EXPECT_EQ(colour.Colour().r, 0.25f) << "the colour was recomputed instead of taken as stored";
    EXPECT_EQ(colour.Colour().b, 0.75f);
    EXPECT_EQ(Written([&](OutArchive& out) { WriteSmartColorHSB(out, colour); }), hsbBytes);
}

TEST(ParamRecords, ShortRecordLeavesTheParameterUntouched)
{
    // The targets start with known values that differ from the filler. They are checked after the
    // loop, because each row's lambda captures its target by reference.
    MediaParamT<unsigned int> count(7);
    MediaRectangle rect;
    rect.left.value = 5;
    MediaQuad quad;
    quad.corners[0].value = D3DXVECTOR3(9, 9, 9);
    SmartColorHSB colour;
    // Hue 30 lies half-way between red and yellow at full saturation and brightness, so green is
    // 30 / 60 = 0.5.
    colour.SetHSB(30, 100, 100);
    // Each length falls short of the full record by one byte or one field: 3 of 4, 20 of 24, 44 of
    // 48 and 24 of 28. Most fields are therefore readable before the failure, which would expose a
    // reader that stores them one at a time.
    const struct
    {
        const char* fault;
        size_t available;
        std::function<bool(InArchive&)> read;
    } rows[] = {
        {"a uint32 cut to 3 bytes was read", 3,
         [&](InArchive& in) { return ReadParam(in, count, ParamRead::Notifying); }},
        {"a rectangle cut to 5 sides was stored", 20,
         [&](InArchive& in) { return ReadMediaRectangle(in, rect); }},
        {"a quad cut in its last corner was stored", 44,
         [&](InArchive& in) { return ReadMediaQuad(in, quad); }},
        {"an HSB record without alpha was stored", 24,
         [&](InArchive& in) { return ReadSmartColorHSB(in, colour); }},
    };
    // An integer wrongly stored from this filler would be 0x11111111, unlike any of the starting
    // values.
    const Bytes filler(64, 0x11);
    for (const auto& row : rows)
    {
        const Bytes cut(filler.begin(), filler.begin() + row.available);
        ResourceBuffer buffer(cut.data(), cut.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        EXPECT_FALSE(row.read(archive)) << row.fault;
        EXPECT_TRUE(archive.Failed()) << row.fault;
    }
    EXPECT_EQ(count.value, 7u) << rows[0].fault;
    EXPECT_EQ(rect.left.value, 5) << rows[1].fault;
    EXPECT_EQ(quad.corners[0].value, D3DXVECTOR3(9, 9, 9)) << rows[2].fault;
    EXPECT_EQ(colour.hue.value, 30u) << rows[3].fault;
    EXPECT_NEAR(colour.Colour().g, 0.5f, 1e-6f) << rows[3].fault;
}

TEST(ParamRecords, IntParamListsAppendRawValues)
{
    // A record is a 4-byte count followed by 4 bytes per value. The last row claims three values,
    // or 12 bytes, with only 8 left, so the count has to be checked against the remaining bytes
    // before anything is appended.
    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        std::vector<int> values;
    } cases[] = {
        {"two values appended after the one already there",
         {2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}, true, {5, -2, 7}},
        {"count 0 appends nothing", {0, 0, 0, 0}, true, {5}},
        {"a negative count is refused", {0xFF, 0xFF, 0xFF, 0xFF}, false, {5}},
        {"more values than bytes left is refused before any is read",
         {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, false, {5}},
    };
    for (const auto& c : cases)
    {
        // The list begins with one parameter of value 5, so the result shows whether reading
        // appends to the list or replaces it, and whether a refusal leaves it alone.
        std::vector<MediaParamT<int>> params(1);
        params[0].value = 5;
        EXPECT_EQ(ReadsExactly(c.bytes, [&](InArchive& in) { return ReadIntParams(in, params); }),
                  c.ok)
            << c.fault;
        std::vector<int> values;
        for (const MediaParamT<int>& param : params)
            values.push_back(param.value);
        EXPECT_EQ(values, c.values) << c.fault;
    }

    // Stored without notifying: the new parameter's undo control still holds the default.
    const Bytes one = {1, 0, 0, 0, 9, 0, 0, 0};
    std::vector<MediaParamT<int>> params;
    // With room for one element, the append needs no reallocation that would move the parameter.
    params.reserve(1);
    ASSERT_TRUE(ReadsExactly(one, [&](InArchive& in) { return ReadIntParams(in, params); }));
    EXPECT_EQ(params[0].value, 9);
    // The undo control learns of values through notification. A last value of 0 beside a current
    // value of 9 therefore shows that the read stayed silent.
    EXPECT_EQ(params[0].UndoControl().LastValue(), 0) << "the read value was announced";
}
