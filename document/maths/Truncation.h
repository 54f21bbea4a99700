// Float to integer conversion as the program's processor does it: truncation toward zero into
// 32 bits. The C++ conversion is undefined outside the target's range (and for a NaN), where
// the processor's answer, 0x80000000, is spelled out instead.
#pragma once

#include <cstdint>

inline int32_t TruncateToInt32(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The low byte of the truncated value: how colour channels and alpha bytes are packed.
inline uint8_t LowByteOfTruncated(float value)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(TruncateToInt32(value)) & 0xFF);
}
