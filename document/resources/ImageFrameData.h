// One encoded frame of a picture sequence, as the document stores it or as it was read from a
// file or a module.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageFrameData
{
public:
    int32_t ByteCount() const { return m_byteCount; }
    // Null while the record holds no buffer.
    const uint8_t* Bytes() const { return m_bytes ? m_bytes->data() : nullptr; }
    float Duration() const { return m_duration; }
    const qvi_string& FileName() const { return m_fileName; }

    void SetDuration(float seconds) { m_duration = seconds; }
    void SetFileName(qvi_string name) { m_fileName = std::move(name); }

    // A new buffer of count bytes, replacing the old one (copies of the record keep theirs);
    // answers its bytes for filling. A negative count is taken as 0.
    uint8_t* Allocate(int32_t count);
    // A copy of count bytes at data as the record's buffer.
    void Assign(const void* data, int32_t count);

    // The whole file at path as the record's bytes. False, and the record unchanged, when the
    // file does not open, its size cannot be taken or it cannot be read whole.
    bool ReadFile(const qvi_string& path);

private:
    int32_t m_byteCount = 0;
    // Shared by the copies of a record and freed with the last one.
    std::shared_ptr<std::vector<uint8_t>> m_bytes;
    float m_duration = 0.0f;
    qvi_string m_fileName; // never serialised
};
