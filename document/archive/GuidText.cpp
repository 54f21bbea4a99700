/*
 * Converts GUIDs to and from their braced, hyphenated text. Writing produces upper-case digits at
 * fixed width; parsing accepts either case but insists on the exact length and punctuation.
 * Parsing checks the layout first, and the digit readers rely on that check to index the text
 * without testing its bounds.
 */
#include "document/archive/GuidText.h"

namespace
{
constexpr size_t kGuidTextLength = 38;
// Where the hyphens stand in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr size_t kHyphens[] = {9, 14, 19, 24};
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(qvi_char c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    // A value no digit can have, so ParseHex can tell a bad character from a zero.
    return -1;
}

// Parses digitCount hex digits starting at position, into value.
bool ParseHex(const qvi_string& text, size_t position, size_t digitCount, uint32_t& value)
{
    uint32_t result = 0;
    for (size_t i = 0; i < digitCount; ++i)
    {
        const int digit = HexValue(text[position + i]);
        if (digit < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31.
        // Eight digits fill the 32 bits, so digitCount must not exceed 8.
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    value = result;
    return true;
}

void AppendHex(qvi_string& text, uint32_t value, size_t digitCount)
{
    // Runs from the highest digit down and keeps leading zeros: 0x1F in four digits gives "001F".
    for (size_t i = digitCount; i-- > 0;)
        text.push_back(static_cast<qvi_char>(kHexDigits[(value >> (4 * i)) & 0xF]));
}

bool HasGuidPunctuation(const qvi_string& text)
{
    // The length test must come first: front and back need a non-empty text, and the hyphen
    // positions need all 38 units.
    if (text.size() != kGuidTextLength || text.front() != u'{' || text.back() != u'}')
        return false;
    for (size_t hyphen : kHyphens)
    {
        if (text[hyphen] != u'-')
            return false;
    }
    return true;
}
}

qvi_string GuidToText(const GUID& guid)
{
    qvi_string text;
    text.reserve(kGuidTextLength);
    text.push_back(u'{');
    AppendHex(text, guid.Data1, 8);
    text.push_back(u'-');
    AppendHex(text, guid.Data2, 4);
    text.push_back(u'-');
    AppendHex(text, guid.Data3, 4);
    text.push_back(u'-');
    AppendHex(text, guid.Data4[0], 2);
    AppendHex(text, guid.Data4[1], 2);
    text.push_back(u'-');
    for (size_t i = 2; i < 8; ++i)
        AppendHex(text, guid.Data4[i], 2);
    text.push_back(u'}');
    return text;
}

bool ParseGuidText(const qvi_string& text, GUID& guid)
{
    if (!HasGuidPunctuation(text))
        return false;
    // Data4's eight bytes: two before the last hyphen, six after it.
    constexpr size_t kData4Positions[] = {20, 22, 25, 27, 29, 31, 33, 35};
    uint32_t data1 = 0;
    uint32_t data2 = 0;
    uint32_t data3 = 0;
    if (!ParseHex(text, 1, 8, data1) || !ParseHex(text, 10, 4, data2) ||
        !ParseHex(text, 15, 4, data3))
        return false;
    GUID parsed{};
    parsed.Data1 = data1;
    parsed.Data2 = static_cast<uint16_t>(data2);
    parsed.Data3 = static_cast<uint16_t>(data3);
    for (size_t i = 0; i < 8; ++i)
    {
        uint32_t byte = 0;
        if (!ParseHex(text, kData4Positions[i], 2, byte))
            return false;
        parsed.Data4[i] = static_cast<uint8_t>(byte);
    }
    // The caller's GUID is assigned only once every digit has parsed.
    guid = parsed;
    return true;
}

GUID GuidFromText(const qvi_string& text)
{
    // Zeroed first because a failed parse leaves it untouched, which makes the null GUID the
    // answer for bad text.
    GUID guid{};
    ParseGuidText(text, guid);
    return guid;
}
