/*
 * Encodes and decodes the archive's primitives and the small composites built from them. The
 * reading stream passes its calls to the buffer through one guard, which turns a failed call into
 * a lasting failed state; the writing stream appends little-endian bytes to the vector it owns.
 * The two archive holders add record headers, GUID texts and blob lists on top of whichever stream
 * they were given. Failure and nesting depth live in the stream, so holders sharing one stream
 * share both.
 */
#include "document/archive/Archive.h"

#include "document/archive/GuidText.h"

#include <utility>

namespace
{
constexpr uint8_t kStringMarker[] = {0xFF, 0xFE, 0xFF};
// Counts below these limits fit the short forms. The limit itself is excluded because a field of
// all ones announces that a wider count follows.
constexpr uint32_t kOneByteCountLimit = 0xFF;
constexpr uint32_t kTwoByteCountLimit = 0xFFFF;
} // namespace

bool QN_IOF_Virtual::Fail()
{
    // Nothing here clears the flag again. Returning false lets a caller mark the failure and
    // report it in one statement.
    m_failed = true;
    return false;
}

bool QN_IOF_Virtual::EnterNestedRecord()
{
    // With a limit of 64, the 65th level fails and is not counted, so LeaveNestedRecord must be
    // called only after a successful entry.
    if (m_nesting >= kMaxRecordNesting)
        return Fail();
    ++m_nesting;
    return true;
}

// Every read goes through here: a failed stream reads nothing more, and a read that fails
// leaves the stream failed.
template <class Read>
bool QN_IOF_R::Guarded(Read read)
{
    if (Failed())
        return false;
    if (read())
        return true;
    return Fail();
}

bool QN_IOF_R::ReadResourceBlob(ResourceBlob& blob)
{
    return Guarded([&] { return m_buffer->ReadResourceBlob(blob); });
}

bool QN_IOF_R::ReadDataBlob(DataBlob& blob)
{
    return Guarded([&] { return m_buffer->ReadDataBlob(blob); });
}

bool QN_IOF_R::ReadNString(std::string& text)
{
    return Guarded([&] { return m_buffer->ReadNString(text); });
}

bool QN_IOF_R::ReadWString(qvi_string& text)
{
    return Guarded([&] { return m_buffer->ReadWString(text); });
}

bool QN_IOF_R::ReadUInt64(uint64_t& value)
{
    return Guarded([&] { return m_buffer->ReadUInt64(value); });
}

bool QN_IOF_R::ReadInt64(int64_t& value)
{
    // The bits go into a local first, so the caller's value keeps its old content when the read
    // fails. The other converting reads below do the same.
    uint64_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadUInt64(bits); }))
        return false;
    value = static_cast<int64_t>(bits);
    return true;
}

bool QN_IOF_R::ReadFloat(float& value)
{
    uint32_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadWord(bits); }))
        return false;
    // Copying the bytes keeps the exact bit pattern; a cast would convert the integer's numeric
    // value instead.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool QN_IOF_R::ReadPoint(POINT& point)
{
    return Guarded([&] { return m_buffer->ReadPoint(point); });
}

bool QN_IOF_R::ReadInt(int& value)
{
    uint32_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadWord(bits); }))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool QN_IOF_R::ReadWChar(qvi_char& value)
{
    uint16_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadUInt16(bits); }))
        return false;
    value = static_cast<qvi_char>(bits);
    return true;
}

bool QN_IOF_R::ReadUInt(unsigned int& value)
{
    uint32_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadWord(bits); }))
        return false;
    value = bits;
    return true;
}

bool QN_IOF_R::ReadChar(char& value)
{
    uint8_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadUInt8(bits); }))
        return false;
    value = static_cast<char>(bits);
    return true;
}

bool QN_IOF_R::ReadBool(bool& value)
{
    uint8_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadUInt8(bits); }))
        return false;
    // Any nonzero byte counts as true, although WriteBool produces only 0 or 1.
    value = bits != 0;
    return true;
}

bool QN_IOF_R::ReadLong(LONG& value)
{
    uint32_t bits = 0;
    if (!Guarded([&] { return m_buffer->ReadWord(bits); }))
        return false;
    value = static_cast<LONG>(static_cast<int32_t>(bits));
    return true;
}

bool QN_IOF_R::ReadBytes(size_t count, void* destination)
{
    return Guarded([&] { return m_buffer->ReadBytes(count, destination); });
}

bool QN_IOF_R::ReadCount(int& count, size_t minElementBytes)
{
    return Guarded([&] { return m_buffer->ReadCount(count, minElementBytes); });
}

void QN_IOF_W::AppendLE(uint64_t value, size_t byteCount)
{
    // Lowest byte first, whatever the machine's byte order: 300 (0x012C) in two bytes becomes 2C
    // 01. Bits above byteCount bytes are dropped.
    for (size_t i = 0; i < byteCount; ++i)
        m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void QN_IOF_W::WriteResourceBlob(const ResourceBlob& blob)
{
    // The order is part of the format: id, module name, then the plain blob. The blob's own name
    // therefore comes last, after its bytes.
    WriteInt(blob.ResourceId());
    WriteWString(blob.ModuleName());
    WriteDataBlob(blob);
}

void QN_IOF_W::WriteDataBlob(const DataBlob& blob)
{
    WriteUInt(blob.Size());
    // An empty blob passes a null pointer here, which WriteBytes accepts because the count is 0.
    WriteBytes(blob.Size(), blob.Bytes());
    WriteWString(blob.Name());
}

void QN_IOF_W::WriteWString(const qvi_string& text)
{
    // This counts UTF-16 code units, not characters, so a surrogate pair counts as two.
    const auto count = static_cast<uint32_t>(text.size());
    m_bytes.insert(m_bytes.end(), std::begin(kStringMarker), std::end(kStringMarker));
    if (count < kOneByteCountLimit)
    {
        AppendLE(count, 1);
    }
    else if (count < kTwoByteCountLimit)
    {
        // The FF byte says that the one-byte form was too small. A text of 300 units starts FF FE
        // FF, then FF, then 2C 01.
        AppendLE(0xFF, 1);
        AppendLE(count, 2);
    }
    else
    {
        // Three FF bytes stand for the exhausted one-byte and two-byte forms; the four-byte count
        // follows them.
        AppendLE(0xFFFFFF, 3);
        AppendLE(count, 4);
    }
    for (qvi_char unit : text)
        AppendLE(static_cast<uint16_t>(unit), 2);
}

void QN_IOF_W::WriteInt64(int64_t value)
{
    AppendLE(static_cast<uint64_t>(value), 8);
}

void QN_IOF_W::WriteFloat(float value)
{
    // The float travels as its raw 32 bits, matching the memcpy in ReadFloat.
    AppendLE(FloatBits(value), 4);
}

void QN_IOF_W::WritePoint(const POINT& point)
{
    WriteLong(point.x);
    WriteLong(point.y);
}

void QN_IOF_W::WriteInt(int value)
{
    AppendLE(static_cast<uint32_t>(value), 4);
}

void QN_IOF_W::WriteWChar(qvi_char value)
{
    AppendLE(static_cast<uint16_t>(value), 2);
}

void QN_IOF_W::WriteUInt(unsigned int value)
{
    AppendLE(value, 4);
}

void QN_IOF_W::WriteChar(char value)
{
    AppendLE(static_cast<uint8_t>(value), 1);
}

void QN_IOF_W::WriteBool(bool value)
{
    AppendLE(value ? 1 : 0, 1);
}

void QN_IOF_W::WriteLong(LONG value)
{
    AppendLE(static_cast<uint32_t>(value), 4);
}

void QN_IOF_W::WriteBytes(size_t count, const void* data)
{
    const auto* first = static_cast<const uint8_t*>(data);
    if (count != 0)
        m_bytes.insert(m_bytes.end(), first, first + count);
}

bool InArchive::ReadRecordHeader(int& version)
{
    qvi_string ignoredName;
    return ReadRecordHeader(ignoredName, version);
}

bool InArchive::ReadRecordHeader(qvi_string& className, int& version)
{
    qvi_string name;
    int decodedVersion = 0;
    // Both parts must arrive before either output changes, so a header cut off after its name
    // leaves the caller's variables alone.
    if (!m_stream->ReadWString(name) || !m_stream->ReadInt(decodedVersion))
        return false;
    className = std::move(name);
    version = decodedVersion;
    return true;
}

bool InArchive::ReadGuid(GUID& guid)
{
    qvi_string text;
    if (!m_stream->ReadWString(text))
        return false;
    // A malformed text is not a stream failure: its bytes were consumed in full, so later reads
    // stay in step and the result is still true.
    guid = GuidFromText(text);
    return true;
}

bool InArchive::ReadResourceBlobList(std::vector<ResourceBlob>& blobs)
{
    // Blobs are appended to what the vector already holds, and those read before a failure remain
    // in it. A caller must check the result before using the list.
    return ReadElements(kMinResourceBlobBytes, [&] {
        ResourceBlob blob;
        if (!m_stream->ReadResourceBlob(blob))
            return false;
        blobs.push_back(std::move(blob));
        return true;
    });
}

void OutArchive::WriteRecordHeader(const qvi_string& className, int version)
{
    m_stream->WriteWString(className);
    m_stream->WriteInt(version);
}

void OutArchive::WriteGuid(const GUID& guid)
{
    // The GUID is stored as an ordinary string, so it takes the marker and count too: 3 + 1 + 38 *
    // 2 = 80 bytes.
    m_stream->WriteWString(GuidToText(guid));
}
