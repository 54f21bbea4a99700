/*
 * Checks the conversion between a GUID and its 38-character text in braces. GuidToText writes
 * upper case, while ParseGuidText takes either case but no other departure from the form.
 * GuidFromText must agree with it, giving an empty GUID where the parse fails.
 */
#include "document/archive/GuidText.h"

#include <gtest/gtest.h>

namespace
{
const GUID kKnown = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};

TEST(GuidText, WritesTheUpperCaseRegistryForm)
{
    EXPECT_EQ(GuidToText(kKnown), u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_EQ(GuidToText(GUID{}), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, ParsesOnlyTheStrictForm)
{
    // The full-width digit's literal is split because a hex escape takes in every hex digit that
    // follows, and the next character is B.
    const struct
    {
        const char* fault;
        qvi_string text;
        bool ok;
    } cases[] = {
        {"upper-case form", u"{6B29FC40-CA47-1067-B31D-00DD010662DA}", true},
        {"lower-case digits", u"{6b29fc40-ca47-1067-b31d-00dd010662da}", true},
        {"no braces", u"6B29FC40-CA47-1067-B31D-00DD010662DA", false},
        {"one digit short", u"{6B29FC40-CA47-1067-B31D-00DD010662D}", false},
        {"trailing blank", u"{6B29FC40-CA47-1067-B31D-00DD010662DA} ", false},
        {"a non-hex digit", u"{6B29FC40-CA47-1067-B31D-00DD010662DG}", false},
        {"a hyphen moved", u"{6B29FC4-0CA47-1067-B31D-00DD010662DA}", false},
        {"a sign where a digit goes", u"{+B29FC40-CA47-1067-B31D-00DD010662DA}", false},
        {"a full-width digit", u"{\xFF16" u"B29FC40-CA47-1067-B31D-00DD010662DA}", false},
        {"empty", u"", false},
    };
    for (const auto& c : cases)
    {
        GUID parsed = kKnown;
        // Makes the target differ from the expected GUID, so a success has to write it and a
        // failure has to leave the 1 in place.
        parsed.Data1 = 1;
        EXPECT_EQ(ParseGuidText(c.text, parsed), c.ok) << c.fault;
        if (c.ok)
            EXPECT_EQ(parsed, kKnown) << c.fault;
        else
            EXPECT_EQ(parsed.Data1, 1u) << c.fault << ": the target is untouched";
        EXPECT_EQ(GuidFromText(c.text), c.ok ? kKnown : GUID{}) << c.fault;
    }
}
} // namespace
