/*
 * Fills a frame's buffer from a size, from memory or from a file. Each way makes a new shared
 * vector instead of resizing the old one, which copies of the record may still be using.
 */
#include "document/resources/ImageFrameData.h"

#include "document/platform/FileOpen.h"

#include <climits>
#include <cstdio>
#include <cstring>

uint8_t* ImageFrameData::Allocate(int32_t count)
{
    const int32_t size = count < 0 ? 0 : count;
    m_bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    m_byteCount = size;
    return m_bytes->data();
}

void ImageFrameData::Assign(const void* data, int32_t count)
{
    // The record lets go of its old buffer before the copy, so data must not point into it unless
    // another copy still holds it.
    uint8_t* destination = Allocate(count);
    // With no bytes to copy, data is not touched and may be null.
    if (m_byteCount > 0)
        std::memcpy(destination, data, static_cast<size_t>(m_byteCount));
}

bool ImageFrameData::ReadFile(const qvi_string& path)
{
    const OwnedFile file = OpenBinaryFileForReading(path);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // ftell fails with -1; a size beyond the record's 32-bit count cannot be held either.
    if (size < 0 || size > INT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    // Filled locally first, so a short read leaves the old bytes and count in place. An empty file
    // passes, since 0 bytes read equals 0 wanted.
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    if (std::fread(bytes->data(), 1, bytes->size(), file.get()) != bytes->size())
        return false;
    m_bytes = std::move(bytes);
    m_byteCount = static_cast<int32_t>(size);
    return true;
}
