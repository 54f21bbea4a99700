/*
 * Builds small wave files byte by byte and checks what the parser refuses, which format bytes it
 * returns and where it finds the samples. The Put helpers append fields to a buffer, and Wave and
 * Riff wrap chunks into a whole file; size fields can be overridden to make files that lie about
 * themselves. ParseExact then parses a copy held by the test. A last test checks the duration
 * arithmetic on its own.
 */
#include "sound/WaveFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies exactly four characters without the terminator, so a shorter tag would be read past its
// end; "fmt " needs its trailing space.
void PutTag(Bytes& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// Writes the low byte first, as RIFF files store numbers, whatever the byte order of the host:
// 176400 (0x2B110) becomes 10 B1 02 00.
void PutU32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A chunk whose size field is the body's size unless a size is given.
void PutChunk(Bytes& out, const char* tag, const Bytes& body, int64_t sizeField = -1)
{
    PutTag(out, tag);
    // The override is 64 bits wide so that 0xFFFFFFFF can be asked for while -1 still means "use
    // the real size".
    PutU32(out,
           sizeField < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(sizeField));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is left out of the size field, so a reader
    // has to add it by itself.
    if (body.size() % 2)
        out.push_back(0);
}

// The 16 basic bytes of a 44.1 kHz 16-bit stereo PCM format, or with the given rates.
Bytes BasicFormat(uint16_t channels = 2, uint32_t byteRate = 176400, uint16_t blockAlign = 4)
{
    Bytes fmt;
    PutU16(fmt, 1);
    PutU16(fmt, channels);
    PutU32(fmt, 44100);
    // The rates are written as given and not worked out from the channels, so a case can break one
    // field alone. The defaults agree: 2 channels x 2 bytes = 4 per block, and 44100 x 4 = 176400
    // bytes a second.
    PutU32(fmt, byteRate);
    PutU16(fmt, blockAlign);
    PutU16(fmt, 16);
    return fmt;
}

// The size word and the bytes that really follow are set apart, so a chunk can claim more than it
// holds (22 against 4) or hold more than it claims (2 against 6).
Bytes WithExtra(Bytes fmt, uint16_t extraSizeWord, size_t extraBytesPresent)
{
    PutU16(fmt, extraSizeWord);
    for (size_t i = 0; i < extraBytesPresent; ++i)
        fmt.push_back(static_cast<uint8_t>(0xA0 + i));
    return fmt;
}

Bytes Samples(size_t count)
{
    Bytes data(count);
    // Gives 1, 8, 15 and so on. The first byte is 1, which lets a test recognise the start of the
    // samples by value.
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    return data;
}

// RIFF, its size (the chunks plus the form type unless given), "WAVE", then the chunks.
Bytes Riff(const Bytes& chunks, int64_t sizeField = -1)
{
    Bytes out;
    PutTag(out, "RIFF");
    PutU32(out, sizeField < 0 ? static_cast<uint32_t>(chunks.size() + 4)
                              : static_cast<uint32_t>(sizeField));
    PutTag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes Wave(const Bytes& fmt, const Bytes& data)
{
    Bytes chunks;
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

// Parses a heap copy of exactly the file's size, so a read past its end is a sanitizer error.
std::optional<WaveData> ParseExact(const Bytes& file, Bytes& storage)
{
    // The caller owns the copy because the result points into it: storage must outlive the
    // returned WaveData and must not be resized meanwhile.
    storage = file;
    return ParseWave(storage.data(), storage.size());
}
} // namespace

TEST(WaveFormat, RefusesMalformedFiles)
{
    const Bytes fmt = BasicFormat();
    const Bytes data = Samples(8);
    Bytes cutData;
    PutChunk(cutData, "fmt ", fmt);
    PutChunk(cutData, "data", data, 9000); // names more samples than the file holds
    Bytes hugeFormat;
    PutChunk(hugeFormat, "fmt ", fmt, 0xFFFFFFFF); // size that wraps an offset on 32 bits
    PutChunk(hugeFormat, "data", data);
    Bytes dataFirst;
    PutChunk(dataFirst, "data", data);
    PutChunk(dataFirst, "fmt ", fmt);
    Bytes formatOnly;
    PutChunk(formatOnly, "fmt ", fmt);
    Bytes notWave = Wave(fmt, data);
    notWave[8] = 'A'; // "AAVE"
    Bytes notRiff = Wave(fmt, data);
    notRiff[0] = 'R', notRiff[1] = 'I', notRiff[2] = 'F', notRiff[3] = 'X';

    const struct
    {
        const char* fault;
        Bytes file;
    } cases[] = {
        {"zero byte rate: the duration divides by it", Wave(BasicFormat(2, 0, 4), data)},
        {"zero block size: whole blocks cannot be counted", Wave(BasicFormat(2, 176400, 0), data)},
        {"zero channels", Wave(BasicFormat(0, 176400, 4), data)},
        {"format of 14 bytes: no bits per sample",
         Wave(Bytes(fmt.begin(), fmt.begin() + 14), data)},
        {"extra size names more bytes than the chunk holds", Wave(WithExtra(fmt, 22, 4), data)},
        {"data chunk runs past the file", Riff(cutData)},
        {"format chunk size 0xFFFFFFFF", Riff(hugeFormat)},
        {"data before the format", Riff(dataFirst)},
        {"no data chunk", Riff(formatOnly)},
        {"no whole block of samples", Wave(fmt, Samples(3))},
        {"empty data chunk", Wave(fmt, Bytes())},
        {"form type not WAVE", notWave},
        {"not a RIFF file", notRiff},
        {"form size below the form type", Riff(Bytes(), 2)},
        {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Bytes storage;
        EXPECT_FALSE(ParseExact(c.file, storage)) << c.fault;
    }
    // The length is not zero here, so the null pointer itself has to be refused.
    EXPECT_FALSE(ParseWave(nullptr, 100)) << "no bytes";
}

TEST(WaveFormat, TakesTheWholeFormatChunk)
{
    const Bytes fmt = BasicFormat();
    // 16 basic bytes, the 2-byte size word and 22 extra bytes make the 40-byte chunk.
    const Bytes extensible = WithExtra(fmt, 22, 22);
    Bytes withSize = WithExtra(fmt, 0, 0);
    const struct
    {
        const char* fault;
        Bytes fmtChunk;
        Bytes expectedFormat;
    } cases[] = {
        // A 16-byte chunk gets a zero extra-size word: the device reads 18 bytes.
        {"16-byte format read as 18", fmt, WithExtra(fmt, 0, 0)},
        {"18-byte format", withSize, withSize},
        // Cut at 18 bytes, an extensible format would lose its channel mask and subtype.
        {"40-byte extensible format cut short", extensible, extensible},
        // Only what the size word names is the format; the rest of the chunk is not.
        {"chunk longer than the format it names", WithExtra(fmt, 2, 6), WithExtra(fmt, 2, 2)},
    };
    for (const auto& c : cases)
    {
        Bytes storage;
        const auto wave = ParseExact(Wave(c.fmtChunk, Samples(8)), storage);
        // Stops the test here on a refusal, since the lines below dereference the result.
        ASSERT_TRUE(wave) << c.fault;
        EXPECT_EQ(wave->format, c.expectedFormat) << c.fault;
        EXPECT_EQ(wave->fields.averageBytesPerSecond, 176400u) << c.fault;
        EXPECT_EQ(wave->fields.blockAlign, 4u) << c.fault;
    }
}

TEST(WaveFormat, FindsTheSamplesExactly)
{
    const Bytes fmt = BasicFormat();
    Bytes padded;
    PutChunk(padded, "fmt ", fmt);
    PutChunk(padded, "LIST", Bytes{'a', 'b', 'c'}); // odd body: one pad byte follows
    PutChunk(padded, "data", Samples(8));
    Bytes trailing = Wave(fmt, Samples(8));
    // Added after Riff has set the size field, so these bytes lie outside the form.
    trailing.insert(trailing.end(), {0xEE, 0xEE, 0xEE, 0xEE}); // bytes after the form
    Bytes oversizedForm = Wave(fmt, Samples(8));
    // Overwrites the two low bytes of the form size: 44 becomes 65535 in a file of 52 bytes.
    oversizedForm[4] = 0xFF, oversizedForm[5] = 0xFF; // the form claims far more than the file

    const struct
    {
        const char* fault;
        Bytes file;
        // 44 is the 12-byte RIFF header, 8 + 16 for the format chunk and 8 for the data header.
        // The odd LIST chunk adds 8 + 3 + 1 pad byte, which gives 56.
        size_t dataOffset;
        // Counts whole blocks of 4 bytes only, so 10 bytes of samples give 8.
        uint32_t sampleBytes;
    } cases[] = {
        {"plain file", Wave(fmt, Samples(8)), 44, 8},
        {"pad byte after an odd chunk skipped", Riff(padded), 56, 8},
        {"trailing bytes not taken as samples", trailing, 44, 8},
        {"form size beyond the file trusted only to its end", oversizedForm, 44, 8},
        {"partial last block dropped", Wave(fmt, Samples(10)), 44, 8},
    };
    for (const auto& c : cases)
    {
        Bytes storage;
        const auto wave = ParseExact(c.file, storage);
        ASSERT_TRUE(wave) << c.fault;
        // Compares addresses: the samples must be a view into the file's bytes and not a copy.
        EXPECT_EQ(wave->samples, storage.data() + c.dataOffset) << c.fault;
        EXPECT_EQ(wave->sampleBytes, c.sampleBytes) << c.fault;
        EXPECT_EQ(wave->samples[0], 1) << c.fault;
    }
}

TEST(WaveFormat, DurationInHundredthsRoundsToNearest)
{
    // The result is bytes x 100 / rate, rounded: 882 x 100 / 176400 is exactly 0.5 and gives 1,
    // while 881 falls just short and gives 0. At one byte a second, 0xFFFFFFFF bytes come to about
    // 429 billion hundredths, far past int32.
    const struct
    {
        const char* fault;
        uint32_t bytes;
        uint32_t rate;
        int32_t hundredths;
    } cases[] = {
        {"one second of 44.1 kHz 16-bit stereo", 176400, 176400, 100},
        {"a quarter second", 44100, 176400, 25},
        {"half a hundredth rounds up", 882, 176400, 1},
        {"just under half a hundredth rounds down", 881, 176400, 0},
        {"n x 100 overflows 32 bits", 0xFFFFFFFFu, 0xFFFFFFFFu, 100},
        {"longer than int32 hundredths saturates", 0xFFFFFFFFu, 1,
         std::numeric_limits<int32_t>::max()},
        {"zero byte rate gives no duration", 176400, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveDurationHundredths(c.bytes, c.rate), c.hundredths) << c.fault;
}
