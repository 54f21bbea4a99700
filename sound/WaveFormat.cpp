#include "sound/WaveFormat.h"

#include "document/platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kBasicFormatBytes = 16;
// The basic fields and the extra-size word.
constexpr size_t kFormatWithSizeBytes = 18;

bool HasTag(const uint8_t* p, const char (&tag)[5])
{
    return std::memcmp(p, tag, 4) == 0;
}

struct Chunk
{
    const uint8_t* body = nullptr;
    size_t size = 0;
};

// The chunks of a RIFF form, walked without ever reading past the form's end.
class ChunkWalk
{
public:
    ChunkWalk(const uint8_t* begin, size_t size) : m_begin(begin), m_size(size) {}

    // The first chunk with the tag from the current position on; the walk stops after it.
    std::optional<Chunk> Find(const char (&tag)[5])
    {
        while (m_size - m_offset >= kChunkHeaderBytes)
        {
            const uint8_t* header = m_begin + m_offset;
            const size_t bodySize = LoadLE32(header + 4);
            const size_t left = m_size - m_offset - kChunkHeaderBytes;
            if (bodySize > left)
                return std::nullopt;
            // Bodies of odd size are followed by one pad byte, which the last chunk may lack.
            const size_t padded = bodySize + (bodySize & 1);
            m_offset += kChunkHeaderBytes + (padded > left ? bodySize : padded);
            if (HasTag(header, tag))
                return Chunk{header + kChunkHeaderBytes, bodySize};
        }
        return std::nullopt;
    }

private:
    const uint8_t* m_begin;
    size_t m_size;
    size_t m_offset = 0;
};

std::optional<WaveData> ReadFormat(const Chunk& chunk)
{
    if (chunk.size < kBasicFormatBytes)
        return std::nullopt;
    WaveData wave;
    const uint8_t* p = chunk.body;
    wave.fields.formatTag = LoadLE16(p);
    wave.fields.channels = LoadLE16(p + 2);
    wave.fields.samplesPerSecond = LoadLE32(p + 4);
    wave.fields.averageBytesPerSecond = LoadLE32(p + 8);
    wave.fields.blockAlign = LoadLE16(p + 12);
    wave.fields.bitsPerSample = LoadLE16(p + 14);
    if (wave.fields.channels == 0 || wave.fields.blockAlign == 0 ||
        wave.fields.averageBytesPerSecond == 0)
        return std::nullopt;
    if (chunk.size >= kFormatWithSizeBytes)
    {
        // Whoever reads the description takes the extra bytes the size word names.
        const size_t extra = LoadLE16(p + kBasicFormatBytes);
        if (extra > chunk.size - kFormatWithSizeBytes)
            return std::nullopt;
        wave.format.assign(p, p + kFormatWithSizeBytes + extra);
    }
    else
    {
        wave.format.assign(p, p + kBasicFormatBytes);
        wave.format.resize(kFormatWithSizeBytes, 0);
    }
    return wave;
}
} // namespace

std::optional<WaveData> ParseWave(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < kRiffHeaderBytes || !HasTag(bytes, "RIFF") || !HasTag(bytes + 8, "WAVE"))
        return std::nullopt;
    // A form size larger than the file is not trusted further than the file goes. It counts
    // the form type too.
    const size_t formSize = std::min<size_t>(LoadLE32(bytes + 4), size - kChunkHeaderBytes);
    if (formSize < 4)
        return std::nullopt;
    ChunkWalk walk(bytes + kRiffHeaderBytes, formSize - 4);
    const auto formatChunk = walk.Find("fmt ");
    if (!formatChunk)
        return std::nullopt;
    auto wave = ReadFormat(*formatChunk);
    if (!wave)
        return std::nullopt;
    const auto dataChunk = walk.Find("data");
    if (!dataChunk)
        return std::nullopt;
    const size_t wholeBlocks = dataChunk->size - dataChunk->size % wave->fields.blockAlign;
    if (wholeBlocks == 0)
        return std::nullopt;
    wave->samples = dataChunk->body;
    wave->sampleBytes = static_cast<uint32_t>(wholeBlocks);
    return wave;
}

int32_t WaveDurationHundredths(uint32_t sampleBytes, uint32_t averageBytesPerSecond)
{
    // floor(n x 100 / rate + 1/2) = floor((200 n + rate) / (2 rate)), exactly, in 64 bits.
    const uint64_t rate = averageBytesPerSecond;
    if (rate == 0)
        return 0;
    const uint64_t rounded = (200 * static_cast<uint64_t>(sampleBytes) + rate) / (2 * rate);
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(rounded > limit ? limit : rounded);
}
