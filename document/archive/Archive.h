// The archive: the stream interface every serialisable class writes and reads its record
// through, the reading stream over a document's bytes, a writing stream that produces exactly
// those bytes, and the two holders passed to every class's Read and Write.
//
// Reads answer false when the bytes are not there (or a length is impossible) and then leave
// their target untouched. The first failed read puts the stream into a failed state that every
// later read reports too, so a record that went out of step cannot read on into garbage; the
// loader checks Failed() after each record.
#pragma once

#include "document/archive/Blobs.h"
#include "document/archive/ClassRegistry.h"
#include "document/platform/Platform.h"
#include "document/archive/ResourceBuffer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Smallest encodings, for refusing element counts the rest of the document cannot hold.
constexpr size_t kMinWStringBytes = 4;
constexpr size_t kMinFileLinkBytes = kMinWStringBytes + 8;
constexpr size_t kMinDataBlobBytes = 4 + kMinWStringBytes;
constexpr size_t kMinResourceBlobBytes = 4 + kMinWStringBytes + kMinDataBlobBytes;
// How deeply records read through the registries may nest before the document is refused.
constexpr int kMaxRecordNesting = 64;

// One write and one read operation per primitive of the format. Writes do nothing here and
// reads fail: a stream implements the direction it supports.
class QN_IOF_Virtual
{
public:
    virtual ~QN_IOF_Virtual() = default;

    virtual void WriteResourceBlob(const ResourceBlob&) {}
    virtual void WriteDataBlob(const DataBlob&) {}
    virtual void WriteWString(const qvi_string&) {}
    virtual void WriteInt64(int64_t) {}
    virtual void WriteFloat(float) {}
    virtual void WritePoint(const POINT&) {}
    virtual void WriteInt(int) {}
    virtual void WriteWChar(qvi_char) {}
    virtual void WriteUInt(unsigned int) {}
    virtual void WriteChar(char) {}
    virtual void WriteBool(bool) {}
    virtual void WriteLong(LONG) {}
    virtual void WriteBytes(size_t, const void*) {}

    virtual bool ReadResourceBlob(ResourceBlob&) { return Fail(); }
    virtual bool ReadDataBlob(DataBlob&) { return Fail(); }
    virtual bool ReadNString(std::string&) { return Fail(); }
    virtual bool ReadWString(qvi_string&) { return Fail(); }
    virtual bool ReadUInt64(uint64_t&) { return Fail(); }
    virtual bool ReadInt64(int64_t&) { return Fail(); }
    virtual bool ReadFloat(float&) { return Fail(); }
    virtual bool ReadPoint(POINT&) { return Fail(); }
    virtual bool ReadInt(int&) { return Fail(); }
    virtual bool ReadWChar(qvi_char&) { return Fail(); }
    virtual bool ReadUInt(unsigned int&) { return Fail(); }
    virtual bool ReadChar(char&) { return Fail(); }
    virtual bool ReadBool(bool&) { return Fail(); }
    virtual bool ReadLong(LONG&) { return Fail(); }
    // The caller sizes the destination: take a count from the document with ReadCount first,
    // so that an impossible count fails before anything is allocated for it.
    virtual bool ReadBytes(size_t, void*) { return Fail(); }
    // An int32 element count, refused when negative or when that many elements of at least
    // minElementBytes each cannot follow.
    virtual bool ReadCount(int&, size_t) { return Fail(); }

    bool Failed() const { return m_failed; }
    // Marks the stream out of step (a short read, an unknown class name); answers false.
    bool Fail();

    // Record nesting through the registries, refused beyond kMaxRecordNesting.
    bool EnterNestedRecord();
    void LeaveNestedRecord() { --m_nesting; }

private:
    bool m_failed = false;
    int m_nesting = 0;
};

// The reading stream over a ResourceBuffer (not owned): the only stream the player creates.
class QN_IOF_R : public QN_IOF_Virtual
{
public:
    explicit QN_IOF_R(ResourceBuffer* buffer) : m_buffer(buffer) {}

    bool ReadResourceBlob(ResourceBlob& blob) override;
    bool ReadDataBlob(DataBlob& blob) override;
    bool ReadNString(std::string& text) override;
    bool ReadWString(qvi_string& text) override;
    bool ReadUInt64(uint64_t& value) override;
    bool ReadInt64(int64_t& value) override;
    bool ReadFloat(float& value) override;
    bool ReadPoint(POINT& point) override;
    bool ReadInt(int& value) override;
    bool ReadWChar(qvi_char& value) override;
    bool ReadUInt(unsigned int& value) override;
    bool ReadChar(char& value) override;
    bool ReadBool(bool& value) override;
    bool ReadLong(LONG& value) override;
    bool ReadBytes(size_t count, void* destination) override;
    bool ReadCount(int& count, size_t minElementBytes) override;

private:
    template <class Read>
    bool Guarded(Read read);

    ResourceBuffer* m_buffer;
};

// A writing stream that appends the encoding QN_IOF_R reads to a byte vector it owns. Strings
// use the shortest character-count form for their length.
class QN_IOF_W : public QN_IOF_Virtual
{
public:
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    void WriteResourceBlob(const ResourceBlob& blob) override;
    void WriteDataBlob(const DataBlob& blob) override;
    void WriteWString(const qvi_string& text) override;
    void WriteInt64(int64_t value) override;
    void WriteFloat(float value) override;
    void WritePoint(const POINT& point) override;
    void WriteInt(int value) override;
    void WriteWChar(qvi_char value) override;
    void WriteUInt(unsigned int value) override;
    void WriteChar(char value) override;
    void WriteBool(bool value) override;
    void WriteLong(LONG value) override;
    void WriteBytes(size_t count, const void* data) override;

private:
    void AppendLE(uint64_t value, size_t byteCount);

    std::vector<uint8_t> m_bytes;
};

// The holder of the stream every class's Read takes (not owned).
class InArchive
{
public:
    explicit InArchive(QN_IOF_Virtual* stream) : m_stream(stream) {}

    QN_IOF_Virtual* operator->() const { return m_stream; }
    QN_IOF_Virtual& Stream() const { return *m_stream; }
    bool Failed() const { return m_stream->Failed(); }

    // A record header: the class name and the version. The name of a base record's header is
    // never compared with anything, so the first form throws it away.
    bool ReadRecordHeader(int& version);
    bool ReadRecordHeader(qvi_string& className, int& version);

    // The GUID's 38-character text; a text that does not parse gives the null GUID.
    bool ReadGuid(GUID& guid);
    bool ReadResourceBlobList(std::vector<ResourceBlob>& blobs);

    // A count, then readOne() that many times; stops at the first failure.
    template <class ReadOne>
    bool ReadElements(size_t minElementBytes, ReadOne readOne);

    // A class name and a version, then the object the registry's factory builds from the rest of
    // the record. Null for a name the registry does not hold: the stream is then out of step,
    // so it is marked failed and the document does not load.
    template <class Registry>
    std::unique_ptr<typename Registry::Product> ReadFromRegistry(const Registry& registry);

    template <class Registry = ClassRegistry>
    std::unique_ptr<typename Registry::Product>
    ReadObjectByClassName(const Registry& registry = ClassRegistry::Instance())
    {
        return ReadFromRegistry(registry);
    }
    template <class Registry = LayerClassRegistry>
    std::unique_ptr<typename Registry::Product>
    ReadLayer(const Registry& registry = GetLayerClassRegistry())
    {
        return ReadFromRegistry(registry);
    }
    template <class Registry = SlideClassRegistry>
    std::unique_ptr<typename Registry::Product>
    ReadSlide(const Registry& registry = GetSlideClassRegistry())
    {
        return ReadFromRegistry(registry);
    }
    template <class Registry = TimeLineClassRegistry>
    std::unique_ptr<typename Registry::Product>
    ReadTimeLine(const Registry& registry = GetTimeLineClassRegistry())
    {
        return ReadFromRegistry(registry);
    }

private:
    QN_IOF_Virtual* m_stream;
};

// The holder of the stream every class's Write takes (not owned).
class OutArchive
{
public:
    explicit OutArchive(QN_IOF_Virtual* stream) : m_stream(stream) {}

    QN_IOF_Virtual* operator->() const { return m_stream; }
    QN_IOF_Virtual& Stream() const { return *m_stream; }

    void WriteRecordHeader(const qvi_string& className, int version);
    void WriteGuid(const GUID& guid);

private:
    QN_IOF_Virtual* m_stream;
};

template <class ReadOne>
bool InArchive::ReadElements(size_t minElementBytes, ReadOne readOne)
{
    int count = 0;
    if (!m_stream->ReadCount(count, minElementBytes))
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!readOne())
            return false;
    }
    return true;
}

template <class Registry>
std::unique_ptr<typename Registry::Product> InArchive::ReadFromRegistry(const Registry& registry)
{
    qvi_string className;
    int version = 0;
    if (!ReadRecordHeader(className, version))
        return nullptr;
    const auto* factory = registry.Find(className);
    if (!factory)
    {
        m_stream->Fail();
        return nullptr;
    }
    if (!m_stream->EnterNestedRecord())
        return nullptr;
    auto object = factory->Create(*this, version);
    m_stream->LeaveNestedRecord();
    if (Failed())
        object.reset();
    return object;
}
