#include "document/ResourceKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST(LinkKey, OrdersByPathThenSignedStamp)
{
    const struct
    {
        const char* fault;
        LinkKey a;
        LinkKey b;
    } cases[] = {
        {"a prefix comes first", {u"a", 9}, {u"ab", 0}},
        {"code units compare unsigned: U+00E9 after z", {u"z", 0}, {u"\u00e9", 0}},
        {"upper case before lower case (ordinal)", {u"B", 0}, {u"a", 0}},
        {"the same path orders by stamp", {u"a", 1}, {u"a", 2}},
        {"stamps compare signed", {u"a", -1}, {u"a", 0}},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(c.a < c.b) << c.fault;
        EXPECT_FALSE(c.b < c.a) << c.fault;
    }
}

TEST(LinkKey, ExtensionAndResourceId)
{
    const struct
    {
        const char* fault;
        LinkKey key;
        qvi_string extension;
        int resourceId;
    } cases[] = {
        {"a module link", {u"common_res.dll", 5}, u".dll", 5},
        {"upper case is lowered", {u"C:\\P.JPG", 0}, u".jpg", 0},
        {"no dot: no extension", {u"C:\\pics\\file", 0}, u"", 0},
        {"a dot in a directory name counts", {u"C:\\a.b\\file", 0}, u".b\\file", 0},
        {"the id is the stamp's low 16 bits", {u"x.dll", 0x10002}, u".dll", 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.key.Extension(), c.extension) << c.fault;
        EXPECT_EQ(c.key.ResourceId(), c.resourceId) << c.fault;
    }
}

TEST(RenderTextureKey, OnlyTheGuidBytesOrder)
{
    std::map<RenderTextureKey, int, RenderTextureKeyLess> table;
    RenderTextureKey a;
    a.guid.Data1 = 0x01000000; // first byte in memory 0x00 (little-endian)
    RenderTextureKey b;
    b.guid.Data1 = 0x00000001; // first byte in memory 0x01
    RenderTextureKey sameAsA = a;
    sameAsA.name = u"other";
    sameAsA.flag = false;
    table.emplace(b, 2);
    table.emplace(a, 1);
    table.emplace(sameAsA, 3);
    ASSERT_EQ(table.size(), 2u) << "a key with the same GUID must name the same entry";
    EXPECT_EQ(table.begin()->second, 1) << "bytes compare in memory order, not as numbers";
    EXPECT_EQ(table.begin()->first.name, u"");
}
} // namespace
