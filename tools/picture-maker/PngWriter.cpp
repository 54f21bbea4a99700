/*
 * Turns a picture into a complete PNG file in memory. Encode first checks the picture, since the
 * steps after it index the pixels by width, height and channels without checks of their own. It
 * then filters each row, deflates all rows as one zlib stream and wraps the result in chunks
 * behind the signature. A failed check and a zlib failure both come back as an empty vector.
 */
#include "tools/picture-maker/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Caps the filtered data at 16384 x (16384 x 4 + 1) bytes, a little over 1 GiB, so the narrowing
// casts to 32-bit lengths and zlib's counts lose nothing.
constexpr uint32_t kMaxSide = 16384;

// The values go into the file as each row's first byte, so the PNG format fixes them.
enum Filter : uint8_t
{
    kFilterNone = 0,
    kFilterSub = 1,
    kFilterUp = 2,
    kFilterAverage = 3,
    kFilterPaeth = 4,
};

void PutBE32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    PutBE32(out, static_cast<uint32_t>(data.size()));
    // An index and not a pointer, because the inserts may move the buffer. The checksum covers
    // type and data but not the length before them.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBE32(out, static_cast<uint32_t>(crc));
}

// Any count but 1 and 3 is taken as RGBA, which relies on IsConsistent having let only 4 through
// besides.
uint8_t ColourType(uint32_t channels)
{
    return channels == 1 ? 0 : channels == 3 ? 2 : 6;
}

// Of the left, upper and upper-left neighbours, the one nearest to left + upper - upper-left.
int PaethPredictor(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    // Ties go to left, then up, an order the decoder repeats, so it must not change. Left 8, up
    // 11, upper-left 10 give the estimate 9 and distances 1, 2 and 1: left wins.
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// One scanline filtered with the filter: each byte minus its prediction from the bytes to its
// left and above (zero outside the picture), modulo 256.
void FilterRow(Filter filter, const uint8_t* row, const uint8_t* above, size_t size,
               size_t pixelBytes, uint8_t* out)
{
    for (size_t i = 0; i < size; ++i)
    {
        // Neighbours are the picture's own bytes, not filtered ones, and lie a whole pixel back so
        // that red is predicted from red.
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int up = above ? above[i] : 0;
        const int upLeft = above && i >= pixelBytes ? above[i - pixelBytes] : 0;
        int prediction = 0;
        switch (filter)
        {
        case kFilterNone:
            break;
        case kFilterSub:
            prediction = left;
            break;
        case kFilterUp:
            prediction = up;
            break;
        case kFilterAverage:
            prediction = (left + up) / 2;
            break;
        case kFilterPaeth:
            prediction = PaethPredictor(left, up, upLeft);
            break;
        }
        // The cast wraps: 3 minus a prediction of 5 is stored as 254, and a decoder adding 5
        // modulo 256 gets 3 again.
        out[i] = static_cast<uint8_t>(row[i] - prediction);
    }
}

// Small filtered bytes, read as signed, are what deflate packs best: each row takes the filter
// whose bytes sum smallest that way.
size_t SignedSum(const uint8_t* bytes, size_t size)
{
    size_t sum = 0;
    // A byte of 254 counts as 2, so small steps down cost as little as small steps up.
    for (size_t i = 0; i < size; ++i)
        sum += static_cast<size_t>(std::abs(static_cast<int>(static_cast<int8_t>(bytes[i]))));
    return sum;
}

// The scanlines, each led by its filter type, as the image data's uncompressed bytes.
std::vector<uint8_t> FilteredScanlines(const Picture& picture)
{
    const size_t pixelBytes = picture.channels;
    const size_t rowBytes = size_t(picture.width) * pixelBytes;
    // One extra byte per row holds the filter type.
    std::vector<uint8_t> raw((rowBytes + 1) * picture.height);
    std::vector<uint8_t> trial(rowBytes);
    for (uint32_t y = 0; y < picture.height; ++y)
    {
        const uint8_t* row = picture.pixels.data() + y * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        uint8_t* line = raw.data() + y * (rowBytes + 1);
        size_t best = std::numeric_limits<size_t>::max();
        for (const Filter filter :
             {kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth})
        {
            FilterRow(filter, row, above, rowBytes, pixelBytes, trial.data());
            const size_t sum = SignedSum(trial.data(), rowBytes);
            // On a tie the earlier filter stays. The first one always gets past the starting
            // maximum, so every line is filled.
            if (sum >= best)
                continue;
            best = sum;
            line[0] = filter;
            std::copy(trial.begin(), trial.end(), line + 1);
        }
    }
    return raw;
}

// A zlib stream at zlib's best compression; empty when zlib refuses.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw)
{
    // size goes in as the buffer's worst-case capacity and comes back as the bytes written, to
    // which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}
} // namespace

uint8_t ChannelByte(double value)
{
    // Clamping first keeps the product within 0 to 255, so the cast cannot wrap; 0.5 becomes 127.5
    // and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

bool Picture::IsConsistent() const
{
    if (channels != 1 && channels != 3 && channels != 4)
        return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Widening the first factor makes the whole product size_t, so it is not cut to 32 bits where
    // size_t is wider.
    return pixels.size() == size_t(width) * height * channels;
}

std::vector<uint8_t> PngWriter::Encode(const Picture& picture)
{
    if (!picture.IsConsistent())
        return {};
    const std::vector<uint8_t> data = Deflate(FilteredScanlines(picture));
    // A successful zlib stream has at least its header, so empty can only mean failure.
    if (data.empty())
        return {};

    std::vector<uint8_t> header;
    PutBE32(header, picture.width);
    PutBE32(header, picture.height);
    header.push_back(8); // bits per channel
    header.push_back(ColourType(picture.channels));
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // not interlaced

    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", data);
    PutChunk(out, "IEND", {});
    return out;
}
