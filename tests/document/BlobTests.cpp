/*
 * Checks the blob classes and ExtractFileName in memory, with no archive involved. A blob keeps
 * bytes together with the name they belong to, so the tests fix when those bytes are dropped, that
 * a copy shares nothing with its source, and what a blob made from a name alone holds.
 */
#include "document/archive/Blobs.h"

#include <gtest/gtest.h>

namespace
{
TEST(ExtractFileName, TakesThePartAfterTheLastBackslash)
{
    const struct
    {
        const char* fault;
        qvi_string path;
        qvi_string expected;
    } cases[] = {
        {"no backslash gives the empty string", u"common_res.dll", u""},
        {"one backslash", u"C:\\a.png", u"a.png"},
        {"two backslashes: the part after the second", u"C:\\pics\\b.png", u"b.png"},
        {"trailing backslash", u"C:\\pics\\", u""},
        {"forward slashes are not separators", u"C:/pics/c.png", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractFileName(c.path), c.expected) << c.fault;
}

// The comparison is exact, so "A.wav" counts as another name and empties the blob, even where a
// file system would take both for one file.
TEST(DataBlob, ANewNameDropsTheBytes)
{
    const struct
    {
        const char* fault;
        qvi_string name;
        bool keepsBytes;
    } cases[] = {
        {"the same name keeps the bytes", u"a.wav", true},
        {"another name drops them", u"b.wav", false},
        {"names differ in case", u"A.wav", false},
    };
    for (const auto& c : cases)
    {
        DataBlob blob(u"a.wav", {1, 2, 3});
        blob.SetName(c.name);
        EXPECT_EQ(blob.Name(), c.name) << c.fault;
        EXPECT_EQ(blob.HasBytes(), c.keepsBytes) << c.fault;
        EXPECT_EQ(blob.Size(), c.keepsBytes ? 3u : 0u) << c.fault;
    }
}

TEST(ResourceBlob, CopiesAreDeep)
{
    ResourceBlob original(7, u"m.dll");
    const uint8_t bytes[] = {4, 5};
    original.SetBytes(bytes, sizeof bytes);
    ResourceBlob copy = original;
    // Changes the source after the copy was made. The copy must still have 2 bytes, with 5 at
    // index 1.
    original.SetBytes(bytes, 1);
    EXPECT_EQ(copy.Size(), 2u);
    EXPECT_EQ(copy.Bytes()[1], 5);
    EXPECT_NE(copy.Bytes(), original.Bytes());
    EXPECT_EQ(copy.ResourceId(), 7);
    EXPECT_EQ(copy.ModuleName(), u"m.dll");
}

TEST(ResourceBlob, ConstructedFromAFileNameHasOnlyTheName)
{
    const ResourceBlob blob(qvi_string(u"C:\\x.png"));
    EXPECT_EQ(blob.Name(), u"C:\\x.png");
    EXPECT_EQ(blob.ResourceId(), 0);
    EXPECT_TRUE(blob.ModuleName().empty());
    EXPECT_EQ(blob.Bytes(), nullptr);
}
} // namespace
