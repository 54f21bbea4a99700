/*
 * Builds a complete WAV file in memory: Samples renders the parts as interleaved stereo, and
 * ToneWave puts a 44-byte header before them. The sizes in the header come from the sample count,
 * so rendering has to come first. Numbers are written low byte first whatever the machine's byte
 * order, as RIFF requires.
 */
#include "sound/ToneWave.h"

#include <cmath>

namespace
{
constexpr uint32_t kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<int16_t> Samples(const std::vector<TonePart>& parts)
{
    std::vector<int16_t> frames;
    for (const TonePart& part : parts)
    {
        // The fraction of a frame is dropped; 0.5 seconds give 22050 frames.
        const auto count = static_cast<size_t>(part.seconds * kRate);
        for (size_t i = 0; i < count; ++i)
        {
            const double value =
                part.frequency > 0 ? part.amplitude * std::sin(2 * kPi * part.frequency * i / kRate)
                                   : 0.0;
            // Amplitudes must stay within -1 to 1 to fit 16 bits; 0.5 peaks at 16384.
            const auto sample = static_cast<int16_t>(std::lround(value * 32767));
            frames.push_back(sample); // left
            frames.push_back(sample); // right
        }
    }
    return frames;
}
} // namespace

std::vector<uint8_t> ToneWave(const std::vector<TonePart>& parts)
{
    const std::vector<int16_t> samples = Samples(parts);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // Counts everything after this field: one second has 176400 data bytes, giving 176436.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 2);
    PutU32(out, kRate);
    PutU32(out, kRate * 4);
    PutU16(out, 4);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t sample : samples)
        PutU16(out, static_cast<uint16_t>(sample));
    return out;
}
