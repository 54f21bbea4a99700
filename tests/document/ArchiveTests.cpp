/*
 * Decodes hand-built byte blocks with ResourceBuffer and checks the result, the target and the
 * position after each call. The tables share one contract: a refused read returns false, leaves
 * its target as it was and leaves the position where the item began. Targets therefore start with
 * a marker value such as "keep", "old" or -7, and many valid rows end with an AB byte that has to
 * stay unread. One test goes the other way: it checks the string headers that QN_IOF_W writes,
 * then reads the strings back.
 */
#include "document/archive/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// head is a copy, so calls can be nested to build a record from pieces without changing the
// arguments.
Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The units of an ASCII text as UTF-16LE bytes.
Bytes Utf16(const char* text)
{
    Bytes bytes;
    for (; *text; ++text)
    {
        bytes.push_back(static_cast<uint8_t>(*text));
        bytes.push_back(0);
    }
    return bytes;
}

struct WStringCase
{
    const char* fault;
    Bytes bytes;
    bool ok;
    qvi_string expected;
    // Position after the read. It is 0 for a refused row, even where the marker and the count were
    // readable.
    size_t consumed;
};

// Every row ends with a sentinel byte the reader must not consume.
TEST(ResourceBuffer, DecodesWideStringsWithinTheBlock)
{
    // Three marker bytes come first, then a count of UTF-16 units in one byte. A count byte of FF
    // means that a uint16 follows, and FFFF there means that a uint32 follows. So "ab" takes 3 + 1
    // + 4 = 8 bytes in the short form and 3 + 1 + 2 + 4 = 10 in the next, while "z" takes 3 + 1 +
    // 2 + 4 + 2 = 12 in the longest. In 32 bits, twice 0x80000000 and 0xFFFFFFFF + 1 both give 0,
    // so a length check that wrapped would let those two rows through.
    const WStringCase cases[] = {
        {"empty string is FF FE FF 00", {0xFF, 0xFE, 0xFF, 0x00, 0xAB}, true, u"", 4},
        {"one-byte count", Concat({0xFF, 0xFE, 0xFF, 2}, Concat(Utf16("ab"), {0xAB})), true,
         u"ab", 8},
        {"marker bytes are not checked", Concat({0x00, 0x12, 0x34, 1}, Concat(Utf16("x"), {0xAB})),
         true, u"x", 6},
        {"U+0000 ends the text but every unit is consumed",
         {0xFF, 0xFE, 0xFF, 3, 'a', 0, 0, 0, 'b', 0, 0xAB}, true, u"a", 10},
        {"uint16 count form for a short string",
         Concat({0xFF, 0xFE, 0xFF, 0xFF, 2, 0}, Concat(Utf16("ab"), {0xAB})), true, u"ab", 10},
        {"uint32 count form for a short string",
         Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, Concat(Utf16("z"), {0xAB})), true,
         u"z", 12},
        {"characters run past the end", {0xFF, 0xFE, 0xFF, 5, 'a', 0}, false, u"keep", 0},
        {"odd byte short of the last unit", {0xFF, 0xFE, 0xFF, 1, 'a'}, false, u"keep", 0},
        {"marker only", {0xFF, 0xFE, 0xFF}, false, u"keep", 0},
        {"short marker", {0xFF, 0xFE}, false, u"keep", 0},
        {"uint16 count cut off", {0xFF, 0xFE, 0xFF, 0xFF, 0x01}, false, u"keep", 0},
        {"uint32 count cut off", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, false, u"keep",
         0},
        {"count 0xFFFFFFFF must not wrap 2L or L+1",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, false, u"keep", 0},
        {"count 0x80000000: 2L wraps to 0 in 32 bits",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a', 0}, false, u"keep", 0},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
        qvi_string text = u"keep";
        EXPECT_EQ(buffer.ReadWString(text), c.ok) << c.fault;
        EXPECT_EQ(text, c.expected) << c.fault;
        EXPECT_EQ(buffer.Position(), c.consumed) << c.fault;
    }
}

// Narrow strings use the same three count forms, but with no marker and one byte per character.
// The uint32 row therefore takes 1 + 2 + 4 + 1 = 8 bytes.
TEST(ResourceBuffer, DecodesNarrowStringsWithinTheBlock)
{
    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        std::string expected;
        size_t consumed;
    } cases[] = {
        {"empty string is one zero byte", {0x00, 0xAB}, true, "", 1},
        {"one-byte count, no marker", {2, 'h', 'i', 0xAB}, true, "hi", 3},
        {"zero byte ends the text, all bytes consumed", {3, 'h', 0, 'i', 0xAB}, true, "h", 4},
        {"uint16 count form", {0xFF, 1, 0, 'q', 0xAB}, true, "q", 4},
        {"uint32 count form", {0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'q', 0xAB}, true, "q", 8},
        {"bytes run past the end", {4, 'a', 'b'}, false, "keep", 0},
        {"count 0xFFFFFFFF refused", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false,
         "keep", 0},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
        std::string text = "keep";
        EXPECT_EQ(buffer.ReadNString(text), c.ok) << c.fault;
        EXPECT_EQ(text, c.expected) << c.fault;
        EXPECT_EQ(buffer.Position(), c.consumed) << c.fault;
    }
}

// The headers of the longer forms, as the format fixes them.
TEST(QN_IOF_W, WritesTheShortestCountFormForEachLength)
{
    // The forms change at 255 and 65535 because the largest value of each narrower count field
    // announces the next form, so it cannot stand for a length itself.
    const struct
    {
        const char* fault;
        size_t length;
        Bytes header;
    } cases[] = {
        {"254 still fits the one-byte form", 254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {"255 is the uint16 form: FF, FF 00", 255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {"65534 still fits the uint16 form", 65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}},
        {"65535 is the uint32 form: FF, FF FF, FF FF 00 00", 65535,
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases)
    {
        const qvi_string text(c.length, u'\x263A');
        QN_IOF_W writer;
        writer.WriteWString(text);
        const Bytes& bytes = writer.Bytes();
        // Asserted because the lines below index into bytes. For 254 units the size is 4 + 508 =
        // 512, for 255 it is 6 + 510 = 516.
        ASSERT_EQ(bytes.size(), c.header.size() + 2 * c.length) << c.fault;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.header.size()), c.header) << c.fault;
        EXPECT_EQ(bytes[c.header.size()], 0x3A) << c.fault << ": units are little-endian";
        EXPECT_EQ(bytes[c.header.size() + 1], 0x26) << c.fault;

        ResourceBuffer buffer(bytes.data(), bytes.size());
        qvi_string read;
        EXPECT_TRUE(buffer.ReadWString(read)) << c.fault;
        EXPECT_EQ(read, text) << c.fault;
        EXPECT_TRUE(buffer.AtEnd()) << c.fault;
    }
}

TEST(ResourceBuffer, DecodesDataBlobsWithinTheBlock)
{
    // A data blob is a uint32 size, that many bytes, then a wide-string name, so the row with the
    // bytes 7, 8, 9 and no name takes 4 + 3 + 4 = 11.
    const Bytes noName = {0xFF, 0xFE, 0xFF, 0x00};
    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        Bytes expectedBytes;
        qvi_string expectedName;
        size_t consumed;
    } cases[] = {
        {"size 0 reads only its size and name; no bytes",
         Concat({0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1}, Concat(Utf16("n"), {0xAB})), true, {}, u"n", 10},
        {"bytes then name", Concat({3, 0, 0, 0, 7, 8, 9}, Concat(noName, {0xAB})), true, {7, 8, 9},
         u"", 11},
        {"size larger than what is left", Concat({4, 0, 0, 0, 7, 8, 9}, noName), false, {1}, u"old",
         0},
        {"size 0xFFFFFFFF refused before allocating", Concat({0xFF, 0xFF, 0xFF, 0xFF}, noName), false,
         {1}, u"old", 0},
        {"name cut off after the bytes", {1, 0, 0, 0, 7, 0xFF, 0xFE, 0xFF, 2, 'a'}, false, {1}, u"old",
         0},
        {"size cut off", {1, 0, 0}, false, {1}, u"old", 0},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
        // The blob starts with a name and a byte of its own, so a half-finished read would show.
        // When only the name is cut off, the 7 in front of it must not have replaced the 1.
        DataBlob blob(u"old", {1});
        EXPECT_EQ(buffer.ReadDataBlob(blob), c.ok) << c.fault;
        EXPECT_EQ(Bytes(blob.Bytes(), blob.Bytes() + blob.Size()), c.expectedBytes) << c.fault;
        EXPECT_EQ(blob.HasBytes(), !c.expectedBytes.empty()) << c.fault;
        EXPECT_EQ(blob.Name(), c.expectedName) << c.fault;
        EXPECT_EQ(buffer.Position(), c.consumed) << c.fault;
    }
}

TEST(ResourceBuffer, DecodesResourceBlobsAsIdModuleThenData)
{
    // The id 107 and the module name take 12 bytes, the data and its name another 12, and the
    // sentinel makes 25.
    const Bytes record = Concat(
        Concat({0x6B, 0, 0, 0, 0xFF, 0xFE, 0xFF, 2}, Utf16("m1")),
        Concat({2, 0, 0, 0, 0x50, 0x4E, 0xFF, 0xFE, 0xFF, 1}, Concat(Utf16("f"), {0xAB})));
    ResourceBuffer buffer(record.data(), record.size());
    ResourceBlob blob;
    ASSERT_TRUE(buffer.ReadResourceBlob(blob));
    EXPECT_EQ(blob.ResourceId(), 107);
    EXPECT_EQ(blob.ModuleName(), u"m1");
    EXPECT_EQ(Bytes(blob.Bytes(), blob.Bytes() + blob.Size()), (Bytes{0x50, 0x4E}));
    EXPECT_EQ(blob.Name(), u"f");
    EXPECT_EQ(buffer.Remaining(), 1u);

    // The same record one byte short: nothing of it may land in the blob.
    ResourceBuffer shortBuffer(record.data(), record.size() - 3);
    // The 22 bytes given to this read still hold the whole id, module and data; only the character
    // of the name is gone. An id of 107 here would show that fields were stored before the record
    // was known to be complete.
    ResourceBlob untouched(5, u"keep");
    EXPECT_FALSE(shortBuffer.ReadResourceBlob(untouched));
    EXPECT_EQ(untouched.ResourceId(), 5);
    EXPECT_EQ(untouched.ModuleName(), u"keep");
    EXPECT_FALSE(untouched.HasBytes());
    EXPECT_EQ(shortBuffer.Position(), 0u);
}

TEST(ResourceBuffer, RefusesImpossibleElementCounts)
{
    const struct
    {
        const char* fault;
        Bytes bytes;
        // Smallest number of bytes one element can take. A count is refused when that many bytes
        // per element cannot fit in the rest of the block, so a bad count is stopped before a
        // caller sizes a container by it. Three elements of 4 bytes need 12, and with 8 left the
        // count 3 fails while 2 fits exactly.
        size_t minElementBytes;
        bool ok;
        int expected;
    } cases[] = {
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 4, false, -7},
        {"INT_MIN count", {0, 0, 0, 0x80, 0, 0, 0, 0}, 1, false, -7},
        {"more 4-byte elements than bytes left", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, false, -7},
        {"0x7FFFFFFF elements of 16 bytes", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, 16, false, -7},
        {"exact fit", {2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, true, 2},
        {"count 0 with nothing after it", {0, 0, 0, 0}, 16, true, 0},
        {"count cut off", {2, 0}, 1, false, -7},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.bytes.data(), c.bytes.size());
        int count = -7;
        EXPECT_EQ(buffer.ReadCount(count, c.minElementBytes), c.ok) << c.fault;
        EXPECT_EQ(count, c.expected) << c.fault;
        // A success consumes the 4 bytes of the count and none of the elements.
        EXPECT_EQ(buffer.Position(), c.ok ? 4u : 0u) << c.fault;
    }
}

TEST(ResourceBuffer, ReadsWordVectorsBitForBit)
{
    // Count 2, then the words 0x3F800000, which is 1.0f, and 0xFFC00000, which is a NaN.
    const Bytes words = {2, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0xC0, 0xFF, 0xAB};
    ResourceBuffer buffer(words.data(), words.size());
    // The 9.0f must be gone afterwards: this read replaces the vector, whereas
    // ReadResourceBlobList appends to its list.
    std::vector<float> durations = {9.0f};
    ASSERT_TRUE(buffer.ReadWordVector(durations));
    ASSERT_EQ(durations.size(), 2u);
    EXPECT_EQ(durations[0], 1.0f);
    EXPECT_TRUE(std::isnan(durations[1])) << "a NaN word is copied, not converted";
    EXPECT_EQ(buffer.Remaining(), 1u);

    // Three words need 12 bytes, and only 8 follow the count.
    const Bytes tooMany = {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    ResourceBuffer shortBuffer(tooMany.data(), tooMany.size());
    std::vector<uint32_t> kept = {42};
    EXPECT_FALSE(shortBuffer.ReadWordVector(kept));
    EXPECT_EQ(kept, std::vector<uint32_t>{42});
    EXPECT_EQ(shortBuffer.Position(), 0u);
}

TEST(ResourceBuffer, ToleratesAnEmptyBlock)
{
    // If the size 16 were believed, the read would go through the null pointer.
    ResourceBuffer buffer(nullptr, 16);
    uint32_t word = 3;
    EXPECT_FALSE(buffer.ReadWord(word)) << "a null block holds no bytes whatever its size";
    EXPECT_EQ(word, 3u);
    EXPECT_TRUE(buffer.AtEnd());
}
} // namespace
