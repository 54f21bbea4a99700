// The one seam between the portable code and the platform.
//
// Portable code (the document model, maths, simulation) includes this header and nothing of
// Windows or Direct3D. On Windows it brings in the real headers; in the native build it brings
// our own layout-compatible stand-ins for the few types and D3DX maths functions such code uses.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <d3dx9.h>
#else
#include "document/platform/NativeTypes.h"
#endif

// The program's wide string: UTF-16 on every build.
using qvi_char = char16_t;
using qvi_string = std::u16string;

#ifdef _WIN32
inline const wchar_t* AsWide(const qvi_string& text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16");
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline qvi_string FromWide(const wchar_t* text)
{
    return text ? qvi_string(reinterpret_cast<const char16_t*>(text)) : qvi_string();
}
#endif

// Little-endian loads from a byte range the caller has already bounds-checked.
inline uint16_t LoadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadLE64(const uint8_t* p)
{
    return static_cast<uint64_t>(LoadLE32(p)) | (static_cast<uint64_t>(LoadLE32(p + 4)) << 32);
}

// The bits of a float: what a document stores for it and what Direct3D takes for a float
// state.
inline uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void StoreLE32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}
