// A growing little-endian byte buffer for the binary formats the compiler writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ByteWriter
{
public:
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

    void U16(uint16_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }

    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    void Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }

    // The text and its NUL, unpadded.
    void CString(const std::string& text) { Raw(text.c_str(), text.size() + 1); }

    void PadTo4()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }

    // Overwrites a DWORD written earlier (a size or offset known only later).
    void PatchU32(uint32_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }

private:
    std::vector<uint8_t> m_bytes;
};
