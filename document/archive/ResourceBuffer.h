// The byte source of the reading stream: a cursor over a block of bytes that someone else owns
// (the locked document resource) and keeps unchanged while it is read.
//
// Every decoder checks that what it is about to consume lies inside the block before it
// allocates or copies anything. A decoder that fails leaves its target and the cursor as they
// were, so a document that ends early or carries an impossible length fails cleanly.
#pragma once

#include "document/archive/Blobs.h"
#include "document/platform/Platform.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

class ResourceBuffer
{
public:
    ResourceBuffer(const void* data, size_t size);

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }
    // Whether count elements of elementBytes each still fit, without overflowing the product.
    bool CanRead(uint64_t count, uint64_t elementBytes) const;

    bool ReadBytes(size_t count, void* destination);
    bool ReadUInt8(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadWord(uint32_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadPoint(POINT& point);

    bool ReadWString(qvi_string& text);
    bool ReadNString(std::string& text);
    bool ReadDataBlob(DataBlob& blob);
    bool ReadResourceBlob(ResourceBlob& blob);

    // An int32 element count that is neither negative nor larger than the elements of at least
    // minElementBytes each that the rest of the block could hold.
    bool ReadCount(int& count, size_t minElementBytes);

    // A uint32 count, then that many 4-byte words copied bit for bit (frame durations are
    // float32 words).
    template <class Word>
    bool ReadWordVector(std::vector<Word>& words);

private:
    bool ReadCharCount(uint32_t& count);
    bool Fail(size_t startPosition);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

template <class Word>
bool ResourceBuffer::ReadWordVector(std::vector<Word>& words)
{
    static_assert(sizeof(Word) == 4 && std::is_trivially_copyable_v<Word>, "4-byte words only");
    const size_t start = m_position;
    uint32_t count = 0;
    if (!ReadWord(count) || !CanRead(count, 4))
        return Fail(start);
    std::vector<Word> decoded(count);
    for (Word& word : decoded)
    {
        uint32_t bits = 0;
        ReadWord(bits);
        std::memcpy(&word, &bits, sizeof bits);
    }
    words = std::move(decoded);
    return true;
}
