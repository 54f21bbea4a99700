#include "tools/picture-maker/PngWriter.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxStoredBlock = 65535;
constexpr uint32_t kMaxSide = 16384;

std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, PngWriter::Crc32(out.data() + typeAt, out.size() - typeAt));
}

uint8_t ColourType(uint32_t channels)
{
    return channels == 1 ? 0 : channels == 3 ? 2 : 6;
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do
    {
        const size_t length = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
        at += length;
    } while (at < raw.size());
    PutBE32(out, PngWriter::Adler32(raw.data(), raw.size()));
    return out;
}
} // namespace

bool Picture::IsConsistent() const
{
    if (channels != 1 && channels != 3 && channels != 4)
        return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    return pixels.size() == size_t(width) * height * channels;
}

uint32_t PngWriter::Crc32(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t PngWriter::Adler32(const uint8_t* data, size_t size)
{
    constexpr uint32_t kModulus = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < size; ++i)
    {
        a = (a + data[i]) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> PngWriter::Encode(const Picture& picture)
{
    if (!picture.IsConsistent())
        return {};
    const size_t rowBytes = size_t(picture.width) * picture.channels;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * picture.height);
    for (uint32_t y = 0; y < picture.height; ++y)
    {
        raw.push_back(0); // filter: none
        const auto row = picture.pixels.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }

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
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}
