// The native build's file opening. The Windows build has its own in device/.
#include "document/platform/FileOpen.h"

#ifndef _WIN32

#include <codecvt>
#include <locale>
#include <string>

OwnedFile OpenBinaryFileForReading(const qvi_string& path)
{
    std::string narrow;
    try
    {
        // The native file system takes UTF-8 paths.
        narrow = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>().to_bytes(path);
    }
    catch (const std::range_error&)
    {
        return nullptr; // a lone surrogate names no file
    }
    return OwnedFile(std::fopen(narrow.c_str(), "rb"));
}

#endif
