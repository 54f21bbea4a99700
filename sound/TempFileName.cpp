#include "sound/TempFileName.h"

#include <algorithm>

namespace
{
constexpr size_t kMaxNameLength = 120;
const qvi_string kFallbackName = u"sound";
const char16_t* const kDeviceNames[] = {u"CON",  u"PRN",  u"AUX",  u"NUL",  u"COM1",   u"COM2",
                                        u"COM3", u"COM4", u"COM5", u"COM6", u"COM7",   u"COM8",
                                        u"COM9", u"LPT1", u"LPT2", u"LPT3", u"LPT4",   u"LPT5",
                                        u"LPT6", u"LPT7", u"LPT8", u"LPT9", u"CONIN$", u"CONOUT$"};

bool IsForbidden(char16_t c)
{
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'/' ||
           c == u'\\' || c == u'|' || c == u'?' || c == u'*' || c == 0x7f;
}

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Windows opens the device for "NUL" and "nul.txt" alike: the part before the first dot, with
// trailing spaces dropped, decides.
bool IsDeviceName(const qvi_string& name)
{
    qvi_string stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), Upper);
    return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames),
                       [&](const char16_t* device) { return stem == device; });
}

qvi_string LastPart(const qvi_string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    return separator == qvi_string::npos ? path : path.substr(separator + 1);
}

// Shortens the stem so that stem and extension fit; an extension that alone is too long goes.
qvi_string Shortened(const qvi_string& name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    const size_t dot = name.rfind(u'.');
    const size_t extensionLength = dot == qvi_string::npos ? 0 : name.size() - dot;
    if (dot == qvi_string::npos || dot == 0 || extensionLength > kMaxNameLength / 2)
        return name.substr(0, kMaxNameLength);
    return name.substr(0, kMaxNameLength - extensionLength) + name.substr(dot);
}

// A name Windows would shorten (trailing dots and spaces) or that means a folder ("." and
// "..") is trimmed until it is an ordinary name.
qvi_string Trimmed(qvi_string name)
{
    const size_t first = name.find_first_not_of(u' ');
    name.erase(0, first == qvi_string::npos ? name.size() : first);
    while (!name.empty() && (name.back() == u'.' || name.back() == u' '))
        name.pop_back();
    return name;
}
} // namespace

qvi_string PlainTempFileName(const qvi_string& documentName)
{
    qvi_string name = LastPart(documentName);
    name.erase(std::remove_if(name.begin(), name.end(), IsForbidden), name.end());
    name = Trimmed(Shortened(Trimmed(name)));
    if (name.empty())
        return kFallbackName;
    return IsDeviceName(name) ? u"_" + name : name;
}

qvi_string NumberedTempFileName(const qvi_string& plainName, unsigned attempt)
{
    if (attempt == 0)
        return plainName;
    qvi_string number;
    for (unsigned n = attempt; n != 0; n /= 10)
        number.insert(number.begin(), static_cast<char16_t>(u'0' + n % 10));
    return number + u"-" + plainName;
}
