/*
 * Turns small probe objects into document bytes and back. Writing puts out a header string and
 * then calls each probe's Write, which gives a named, versioned record header followed by the
 * fields. Reading takes the header string and then goes through one shared registry, which picks
 * the class by the record's name and fills a new object through that class's Read. A probe's Write
 * and Read therefore have to agree field by field, under the name the class is registered with.
 * The nested probe reads its children through the same registry, so reading can recurse.
 */
#include "tests/fuzz/DocumentProbes.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassRegistry.h"
#include "document/archive/ClassFactory.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The probe classes: each writes its record and reads it back field for field.
struct ProbeItem
{
    virtual ~ProbeItem() = default;
    // Read is not part of this interface: a new probe needs its own or an inherited
    // Read(InArchive&, int), and a registration that names the concrete type.
    virtual void Write(OutArchive& archive) const = 0;
};

using ProbeRegistry = ClassRegistryMap<IOF_Virtual_ReaderII<ProbeItem>>;
// Declared ahead because NestedProbe::Read looks its children up in the registry that NestedProbe
// itself belongs to.
const ProbeRegistry& Probes();

// Every primitive once, and raw bytes whose count comes from a field before them.
struct PrimitivesProbe : ProbeItem
{
    int intValue = -5;
    unsigned int uintValue = 0xFFFFFFFFu;
    LONG longValue = 1 << 20;
    int64_t int64Value = -(int64_t(1) << 40);
    uint64_t uint64Value = 0;
    float floatValue = 0.25f;
    POINT point = {-3, 4};
    qvi_char wchar = u'\x263A';
    char charValue = 'c';
    bool boolValue = true;
    std::string narrow = "narrow";
    qvi_string wide = u"wide";
    GUID guid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
    std::vector<uint8_t> raw = {1, 2, 3};

    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"ArchivePrimitives", 1);
        archive->WriteInt(intValue);
        archive->WriteUInt(uintValue);
        archive->WriteLong(longValue);
        archive->WriteInt64(int64Value);
        // The cast keeps the bit pattern, so ReadUInt64 gets the unsigned value back from the
        // signed writer.
        archive->WriteInt64(static_cast<int64_t>(uint64Value));
        archive->WriteFloat(floatValue);
        archive->WritePoint(point);
        archive->WriteWChar(wchar);
        archive->WriteChar(charValue);
        archive->WriteBool(boolValue);
        // No writer of narrow strings exists: the one-byte count form, then the bytes.
        archive->WriteChar(static_cast<char>(narrow.size()));
        archive->WriteBytes(narrow.size(), narrow.data());
        archive->WriteWString(wide);
        archive.WriteGuid(guid);
        archive->WriteInt(static_cast<int>(raw.size()));
        archive->WriteBytes(raw.size(), raw.data());
    }

    bool Read(InArchive& archive, int)
    {
        // The order is that of Write, and && stops at the first failed read, so the fields after
        // it keep their defaults.
        if (!(archive->ReadInt(intValue) && archive->ReadUInt(uintValue) &&
              archive->ReadLong(longValue) && archive->ReadInt64(int64Value) &&
              archive->ReadUInt64(uint64Value) && archive->ReadFloat(floatValue) &&
              archive->ReadPoint(point) && archive->ReadWChar(wchar) &&
              archive->ReadChar(charValue) && archive->ReadBool(boolValue) &&
              archive->ReadNString(narrow) && archive->ReadWString(wide) && archive.ReadGuid(guid)))
            return false;
        int count = 0;
        // The count comes from the input, so it passes through ReadCount, at one byte per element,
        // before it sizes the vector. A seed's count of 3 gives a vector of 3 and a read of 3
        // bytes.
        if (!archive->ReadCount(count, 1))
            return false;
        raw.resize(static_cast<size_t>(count));
        return archive->ReadBytes(raw.size(), raw.data());
    }
};

struct BlobsProbe : ProbeItem
{
    DataBlob data{u"C:\\music\\a.mp3", {0x49, 0x44, 0x33}};
    ResourceBlob resource{202, u"common_res.dll"};
    std::vector<ResourceBlob> list = {ResourceBlob(u"C:\\p.png"), ResourceBlob(5, u"")};

    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"ArchiveBlobs", 1);
        archive->WriteDataBlob(data);
        archive->WriteResourceBlob(resource);
        archive->WriteInt(static_cast<int>(list.size()));
        for (const ResourceBlob& blob : list)
            archive->WriteResourceBlob(blob);
    }

    bool Read(InArchive& archive, int)
    {
        // A new probe already holds the two default blobs; they are dropped so that the list ends
        // up with the input's alone.
        list.clear();
        return archive->ReadDataBlob(data) && archive->ReadResourceBlob(resource) &&
               archive.ReadResourceBlobList(list);
    }
};

// A base with one field from version 1 on, and a class of no fields of its own on it.
struct FieldedBase : ProbeItem
{
    float value = 1.0f;

    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"FieldedBase", 1);
        archive->WriteFloat(value);
    }

    // A version 0 record has no float: the read succeeds without consuming anything and value
    // stays 1.0.
    bool Read(InArchive& archive, int version) { return version < 1 || archive->ReadFloat(value); }
};

struct FieldlessProbe : FieldedBase
{
    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"ArchiveFieldless", 1);
        // The record is two headers in a row, ArchiveFieldless and FieldedBase, then one float.
        // The inherited Read takes just the float, so both headers have to be consumed before it
        // runs; this is why the class is registered with the FieldlessBaseVersion form.
        FieldedBase::Write(archive);
    }
};

// A scene object of no kind of its own: the base record every scene object ends with, whose
// time line comes through the time-line registry.
class ProbeSceneObject : public QN_ABObj_Constructor
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override { return nullptr; }
};

struct SceneObjectProbe : ProbeItem
{
    ProbeSceneObject object;

    SceneObjectProbe() = default;
    explicit SceneObjectProbe(int timeLineType) { object.timing.SetValue(timeLineType); }

    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"ArchiveSceneObject", 1);
        object.Write(archive);
    }

    bool Read(InArchive& archive, int)
    {
        // The registry has already taken the ArchiveSceneObject header, whose version is ignored.
        // The object writes a second header of its own, and that version is the one its Read
        // needs.
        int version = 0;
        return archive.ReadRecordHeader(version) && object.Read(archive, version);
    }
};

// Objects of the probe registry, nested; a missing one stays an empty element.
struct NestedProbe : ProbeItem
{
    std::vector<std::unique_ptr<ProbeItem>> children;

    void Write(OutArchive& archive) const override
    {
        archive.WriteRecordHeader(u"ArchiveNested", 1);
        archive->WriteInt(static_cast<int>(children.size()));
        for (const auto& child : children)
            child->Write(archive);
    }

    bool Read(InArchive& archive, int)
    {
        // A child takes at least its header, a name string and a 4-byte version, which gives
        // ReadElements a lower bound on the bytes each counted element needs.
        constexpr size_t kMinRecordBytes = kMinWStringBytes + 4;
        return archive.ReadElements(kMinRecordBytes, [&] {
            // This call comes back to this method when the child is itself nested. A null result
            // is still stored, and the false returned for it reports the failure.
            children.push_back(archive.ReadFromRegistry(Probes()));
            return children.back() != nullptr;
        });
    }
};

const ProbeRegistry& Probes()
{
    // Built once, on the first call, and shared by later reads. FieldedBase has no entry because
    // it is written as the inner header of ArchiveFieldless, not as a record by itself.
    static const ProbeRegistry registry = [] {
        ProbeRegistry probes;
        RegisterClassFactory<IOF_Virtual_ReaderT_II<PrimitivesProbe, ProbeItem>>(
            probes, u"ArchivePrimitives");
        RegisterClassFactory<IOF_Virtual_ReaderT_II<BlobsProbe, ProbeItem>>(probes,
                                                                             u"ArchiveBlobs");
        RegisterClassFactory<
            IOF_Virtual_ReaderT_II<FieldlessProbe, ProbeItem, RecordForm::FieldlessBaseVersion>>(
            probes, u"ArchiveFieldless");
        RegisterClassFactory<IOF_Virtual_ReaderT_II<NestedProbe, ProbeItem>>(probes,
                                                                              u"ArchiveNested");
        RegisterClassFactory<IOF_Virtual_ReaderT_II<SceneObjectProbe, ProbeItem>>(
            probes, u"ArchiveSceneObject");
        return probes;
    }();
    return registry;
}

std::vector<uint8_t> WriteDocument(const std::vector<const ProbeItem*>& records)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    for (const ProbeItem* record : records)
        record->Write(archive);
    return stream.Bytes();
}
}

bool ReadDocumentForFuzzing(const uint8_t* data, size_t size)
{
    ResourceBuffer buffer(data, size);
    qvi_string header;
    if (!buffer.ReadWString(header))
        return false;
    // The stream continues on the buffer the header was read from, so records start right after it
    // and AtEnd sees what the archive has consumed.
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    // Every record consumes at least its header, so this ends with the input.
    while (!buffer.AtEnd())
    {
        if (!archive.ReadFromRegistry(Probes()))
            return false;
    }
    return !archive.Failed();
}

std::vector<std::vector<uint8_t>> WriteDocumentSeedsForFuzzing()
{
    const PrimitivesProbe primitives;
    const BlobsProbe blobs;
    const FieldlessProbe fieldless;
    NestedProbe inner;
    inner.children.push_back(std::make_unique<FieldlessProbe>());
    inner.children.push_back(std::make_unique<BlobsProbe>());
    NestedProbe outer;
    // The move is required: children holds unique_ptr elements, so a NestedProbe cannot be copied.
    outer.children.push_back(std::make_unique<NestedProbe>(std::move(inner)));
    outer.children.push_back(std::make_unique<PrimitivesProbe>());
    std::vector<SceneObjectProbe> sceneObjects;
    // One object per time-line type. The last document below takes elements 0 to 3, so this range
    // has to yield at least four. Their addresses are taken after the loop, since a growing vector
    // relocates its elements.
    for (int type = QVI_SmartTiming::kContinuous; type < QVI_SmartTiming::kTypeCount; ++type)
        sceneObjects.emplace_back(type);
    // The first document is the header alone, for which the reader's record loop never runs.
    return {
        WriteDocument({}),
        WriteDocument({&primitives}),
        WriteDocument({&blobs}),
        WriteDocument({&fieldless}),
        WriteDocument({&outer}),
        WriteDocument({&primitives, &blobs, &fieldless, &outer}),
        WriteDocument({&sceneObjects[0], &sceneObjects[1], &sceneObjects[2], &sceneObjects[3]}),
    };
}
