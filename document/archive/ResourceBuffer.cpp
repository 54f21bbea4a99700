/*
 * Decodes little-endian integers, points, strings and blobs from a borrowed block by moving one
 * cursor forward. The fixed-size readers fetch raw bytes through ReadBytes and assemble them with
 * the LoadLE functions, and the composite readers call those in stream order. A composite reader
 * notes its start position, decodes into locals and assigns its target last. On failure it rewinds
 * through Fail, which undoes the steps that had already succeeded.
 */
#include "document/archive/ResourceBuffer.h"

#include <utility>

namespace
{
constexpr uint8_t kCountEscape8 = 0xFF;
constexpr uint16_t kCountEscape16 = 0xFFFF;
constexpr size_t kStringMarkerBytes = 3;
}

// A null block gets size 0, so non-empty reads are refused before the pointer is used.
ResourceBuffer::ResourceBuffer(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0)
{
}

bool ResourceBuffer::CanRead(uint64_t count, uint64_t elementBytes) const
{
    if (elementBytes == 0)
        return true;
    // With 10 bytes left and 4-byte elements the limit is 10 / 4 = 2, so a count of 3 is refused.
    return count <= Remaining() / elementBytes;
}

bool ResourceBuffer::Fail(size_t startPosition)
{
    m_position = startPosition;
    return false;
}

bool ResourceBuffer::ReadBytes(size_t count, void* destination)
{
    if (count > Remaining())
        return false;
    // memcpy must not be given a null pointer even for zero bytes, and m_data can be null here.
    if (count != 0)
        std::memcpy(destination, m_data + m_position, count);
    m_position += count;
    return true;
}

bool ResourceBuffer::ReadUInt8(uint8_t& value)
{
    return ReadBytes(1, &value);
}

bool ResourceBuffer::ReadUInt16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(sizeof bytes, bytes))
        return false;
    value = LoadLE16(bytes);
    return true;
}

bool ResourceBuffer::ReadWord(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(sizeof bytes, bytes))
        return false;
    value = LoadLE32(bytes);
    return true;
}

bool ResourceBuffer::ReadUInt64(uint64_t& value)
{
    uint8_t bytes[8];
    if (!ReadBytes(sizeof bytes, bytes))
        return false;
    value = LoadLE64(bytes);
    return true;
}

bool ResourceBuffer::ReadPoint(POINT& point)
{
    uint8_t bytes[8];
    if (!ReadBytes(sizeof bytes, bytes))
        return false;
    point.x = static_cast<LONG>(static_cast<int32_t>(LoadLE32(bytes)));
    point.y = static_cast<LONG>(static_cast<int32_t>(LoadLE32(bytes + 4)));
    return true;
}

// The character count of a string: one byte, or after FF a uint16, or after FF FF FF a uint32.
bool ResourceBuffer::ReadCharCount(uint32_t& count)
{
    // 05 gives 5, FF 2C 01 gives 0x012C = 300, and FF FF FF 70 11 01 00 gives 70000. A failure
    // part-way leaves the cursor past the bytes already read; the string readers rewind it.
    uint8_t shortCount = 0;
    if (!ReadUInt8(shortCount))
        return false;
    if (shortCount != kCountEscape8)
    {
        count = shortCount;
        return true;
    }
    uint16_t mediumCount = 0;
    if (!ReadUInt16(mediumCount))
        return false;
    if (mediumCount != kCountEscape16)
    {
        count = mediumCount;
        return true;
    }
    return ReadWord(count);
}

bool ResourceBuffer::ReadWString(qvi_string& text)
{
    const size_t start = m_position;
    uint32_t count = 0;
    // The three marker bytes are skipped unseen: writers always put FF FE FF there.
    if (kStringMarkerBytes > Remaining())
        return false;
    m_position += kStringMarkerBytes;
    // The count is in 16-bit units, so two bytes each must be present before the loops below touch
    // them.
    if (!ReadCharCount(count) || !CanRead(count, 2))
        return Fail(start);
    // The string ends at the first U+0000 among its units; all of them are consumed anyway.
    const uint8_t* units = m_data + m_position;
    // Five units a, b, 0, c, d give the text ab, while the cursor moves on by 10 bytes.
    size_t length = 0;
    while (length < count && LoadLE16(units + 2 * length) != 0)
        ++length;
    qvi_string decoded(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        decoded[i] = static_cast<qvi_char>(LoadLE16(units + 2 * i));
    m_position += 2 * static_cast<size_t>(count);
    text = std::move(decoded);
    return true;
}

bool ResourceBuffer::ReadNString(std::string& text)
{
    const size_t start = m_position;
    uint32_t count = 0;
    if (!ReadCharCount(count) || !CanRead(count, 1))
        return Fail(start);
    const auto* first = reinterpret_cast<const char*>(m_data + m_position);
    size_t length = 0;
    while (length < count && first[length] != '\0')
        ++length;
    text.assign(first, length);
    m_position += count;
    return true;
}

bool ResourceBuffer::ReadDataBlob(DataBlob& blob)
{
    const size_t start = m_position;
    uint32_t size = 0;
    if (!ReadWord(size) || !CanRead(size, 1))
        return Fail(start);
    std::vector<uint8_t> bytes(m_data + m_position, m_data + m_position + size);
    m_position += size;
    qvi_string name;
    if (!ReadWString(name))
        return Fail(start);
    blob = DataBlob(std::move(name), std::move(bytes));
    return true;
}

bool ResourceBuffer::ReadResourceBlob(ResourceBlob& blob)
{
    const size_t start = m_position;
    uint32_t id = 0;
    qvi_string moduleName;
    DataBlob data;
    if (!ReadWord(id) || !ReadWString(moduleName) || !ReadDataBlob(data))
        return Fail(start);
    ResourceBlob decoded(static_cast<int>(static_cast<int32_t>(id)), std::move(moduleName));
    // Assigns just the base part, so the id and module name set by the constructor stay.
    static_cast<DataBlob&>(decoded) = std::move(data);
    blob = std::move(decoded);
    return true;
}

bool ResourceBuffer::ReadCount(int& count, size_t minElementBytes)
{
    const size_t start = m_position;
    uint32_t word = 0;
    if (!ReadWord(word))
        return false;
    const auto decoded = static_cast<int32_t>(word);
    // A negative value must be caught before the cast, which would turn it into a huge count. A
    // minimum of 0 becomes 1, since CanRead accepts any count of zero-sized elements. With 100
    // bytes left and a minimum of 12, the largest count accepted is 8.
    if (decoded < 0 || !CanRead(static_cast<uint64_t>(decoded), minElementBytes ? minElementBytes : 1))
        return Fail(start);
    count = decoded;
    return true;
}
