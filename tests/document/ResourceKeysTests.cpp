/*
 * Checks two small rules for resource keys: the id taken from a link's stamp, and the order of
 * render texture keys in a map, which looks at the GUID alone.
 */
#include "document/resources/ResourceKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST(ModuleResourceId, IsTheStampsLow16Bits)
{
    const struct
    {
        const char* fault;
        // The id is the stamp masked to 16 bits: 0x10002 leaves 2, and -1 leaves 65535, not -1.
        int64_t stamp;
        int id;
    } cases[] = {
        {"a plain id", 5, 5},
        {"bits above 16 are not part of the id", 0x10002, 2},
        {"a negative stamp", -1, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModuleResourceId(FileLinkValue{u"common_res.dll", c.stamp}), c.id) << c.fault;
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
    // This key is equal to the first under the comparison, so emplace keeps the existing entry,
    // with its value 1 and its empty name.
    table.emplace(sameAsA, 3);
    ASSERT_EQ(table.size(), 2u) << "a key with the same GUID must name the same entry";
    EXPECT_EQ(table.begin()->second, 1) << "bytes compare in memory order, not as numbers";
    EXPECT_EQ(table.begin()->first.name, u"");
}
} // namespace
