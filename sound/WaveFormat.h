// The parts of a WAV file the sound objects need: the whole "fmt " chunk, exactly as stored (a
// sound buffer is described by it, extensible formats included), and the sample bytes of the
// "data" chunk. Parsed in place from a byte range the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The fields of the format description every WAV carries (the first 16 bytes of "fmt ").
struct WaveFormatFields
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

struct WaveData
{
    WaveFormatFields fields;
    // The format description as a sound buffer takes it: the whole "fmt " chunk, with a zero
    // extra-size word appended when the chunk ends after the 16 basic bytes.
    std::vector<uint8_t> format;
    // Inside the parsed range; whole blocks only.
    const uint8_t* samples = nullptr;
    uint32_t sampleBytes = 0;
};

// A RIFF "WAVE" with a "fmt " chunk before its "data" chunk. None when a chunk runs past the
// bytes given, the format is shorter than 16 bytes or names more extra bytes than it holds, a
// count (channels, block size, byte rate) is zero, or no whole block of samples is present.
std::optional<WaveData> ParseWave(const uint8_t* bytes, size_t size);

// The playing time of the sample bytes in hundredths of a second, rounded to the nearest; the
// largest int32 when it does not fit; 0 for a zero byte rate.
int32_t WaveDurationHundredths(uint32_t sampleBytes, uint32_t averageBytesPerSecond);
