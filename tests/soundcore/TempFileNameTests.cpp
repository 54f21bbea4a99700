/*
 * Checks how a name taken from a document is cut down to one plain file name, and how numbered
 * variants of that name stay apart. The first test feeds paths, reserved device names, forbidden
 * characters and over-long names through a table. The second looks at the prefix for single
 * attempts and then for duplicates over a thousand.
 */
#include "sound/TempFileName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Cuts each UTF-16 unit to a char so that a failure prints readable text. That is exact only for
// ASCII, which the names here keep to.
std::string Narrow(const qvi_string& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

TEST(TempFileName, ReducesDocumentNamesToAPlainName)
{
    // Long enough to force the cut: both over-long rows expect 120 characters, as 116 + 4 for
    // ".mp3" and as 2 + 118.
    const qvi_string longStem(300, u'x');
    const struct
    {
        const char* fault;
        qvi_string name;
        qvi_string expected;
    } cases[] = {
        {"authoring path", u"C:\\Music\\track one.mp3", u"track one.mp3"},
        {"climbs out of the folder", u"..\\..\\Windows\\System32\\evil.dll", u"evil.dll"},
        {"forward slashes", u"a/b/../c.mp3", u"c.mp3"},
        {"parent folder alone", u"..", u"sound"},
        {"this folder alone", u".", u"sound"},
        {"ends in a separator", u"C:\\Music\\", u"sound"},
        {"empty", u"", u"sound"},
        {"device name", u"CON", u"_CON"},
        {"device name with extension", u"nul.mp3", u"_nul.mp3"},
        {"device name in lower case with a space", u"com1 .wav", u"_com1 .wav"},
        {"device name of a console", u"CONOUT$", u"_CONOUT$"},
        {"not a device name", u"COM10.mp3", u"COM10.mp3"},
        {"drive-relative path", u"C:track.mp3", u"Ctrack.mp3"},
        {"alternate data stream", u"track.mp3:hidden", u"track.mp3hidden"},
        {"wildcards and quotes", u"a*b?\"c<d>|.mp3", u"abcd.mp3"},
        {"control characters", qvi_string(u"x") + char16_t(1) + u"y\t.mp3", u"xy.mp3"},
        {"trailing dots and spaces Windows drops", u"track.mp3. . ", u"track.mp3"},
        {"leading spaces", u"   lead.mp3", u"lead.mp3"},
        {"only dots and spaces", u" . .. ", u"sound"},
        {"over-long name keeps its extension", longStem + u".mp3", qvi_string(116, u'x') + u".mp3"},
        {"over-long extension is cut with the name", u"a." + longStem,
         u"a." + qvi_string(118, u'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(PlainTempFileName(c.name)), Narrow(c.expected)) << c.fault;
}

TEST(TempFileName, NumberedNamesAreDistinct)
{
    EXPECT_EQ(Narrow(NumberedTempFileName(u"a.mp3", 0)), "a.mp3");
    EXPECT_EQ(Narrow(NumberedTempFileName(u"a.mp3", 1)), "1-a.mp3");
    EXPECT_EQ(Narrow(NumberedTempFileName(u"a.mp3", 42)), "42-a.mp3");
    // The set drops duplicates, so its size reaches 1000 only if no two attempts gave the same
    // name.
    std::set<qvi_string> names;
    for (unsigned attempt = 0; attempt < 1000; ++attempt)
        names.insert(NumberedTempFileName(u"a.mp3", attempt));
    EXPECT_EQ(names.size(), 1000u) << "two attempts would try one file";
}
