/*
 * Reads and writes a document's resource tables as counted lists of keyed entries. The link-keyed
 * tables share two templates, which pick the ReadValue or WriteValue overload by value type, so
 * each pair of overloads must agree on layout. The order of the tables is part of the format:
 * later versions append tables, and reading stops after the last one a version has. For a save,
 * the DocResStore collectors first gather entries into its saved record, which its Write then puts
 * out.
 */
#include "document/resources/ResourceTables.h"

#include "document/archive/Archive.h"

#include <utility>

namespace
{
const char16_t kClassName[] = u"QN_DocResManager";
constexpr int kWrittenVersion = 4;
constexpr int kFrameTag = 1;
// Tag, byte count and duration; the bytes may be none.
constexpr size_t kMinFrameBytes = 4 + 4 + 4;
// Two strings because the key's GUID is stored as text beside the name; the 1 is the flag's byte.
constexpr size_t kMinStoredTextureBytes = kMinWStringBytes * 2 + 1 + kMinDataBlobBytes;

bool ReadLinkValue(InArchive& archive, FileLinkValue& key)
{
    return archive->ReadWString(key.path) && archive->ReadInt64(key.stamp);
}

void WriteLinkValue(OutArchive& archive, const FileLinkValue& key)
{
    archive->WriteWString(key.path);
    archive->WriteInt64(key.stamp);
}

bool ReadValue(InArchive& archive, ResourceBlob& blob)
{
    return archive->ReadResourceBlob(blob);
}

bool ReadValue(InArchive& archive, float& duration)
{
    return archive->ReadFloat(duration);
}

bool ReadValue(InArchive& archive, ImageFrameData& frame)
{
    int tag = 0; // written as 1, never looked at
    int byteCount = 0;
    float duration = 0.0f;
    if (!archive->ReadInt(tag) || !archive->ReadCount(byteCount, 1))
        return false;
    ImageFrameData read;
    // The buffer is sized only after ReadCount has accepted the count. The bytes go into a local
    // frame, so a failure here or at the duration leaves the caller's frame unchanged.
    if (!archive->ReadBytes(static_cast<size_t>(byteCount), read.Allocate(byteCount)) ||
        !archive->ReadFloat(duration))
        return false;
    read.SetDuration(duration);
    frame = std::move(read);
    return true;
}

void WriteValue(OutArchive& archive, const ResourceBlob& blob)
{
    archive->WriteResourceBlob(blob);
}

void WriteValue(OutArchive& archive, float duration)
{
    archive->WriteFloat(duration);
}

void WriteValue(OutArchive& archive, const ImageFrameData& frame)
{
    archive->WriteInt(kFrameTag);
    archive->WriteInt(frame.ByteCount());
    // A frame that holds no buffer passes a count of 0 and a null pointer here.
    archive->WriteBytes(static_cast<size_t>(frame.ByteCount()), frame.Bytes());
    archive->WriteFloat(frame.Duration());
}

// Per entry: a file link, then a count of values of at least minValueBytes each.
template <class Value>
bool ReadLinkTable(InArchive& archive, size_t minValueBytes,
                   std::map<FileLinkValue, std::vector<Value>>& table)
{
    // The smallest entry is a link followed by the 4-byte count of an empty value list.
    return archive.ReadElements(kMinFileLinkBytes + 4, [&] {
        FileLinkValue key;
        std::vector<Value> values;
        const bool read = ReadLinkValue(archive, key) && archive.ReadElements(minValueBytes, [&] {
            Value value{};
            if (!ReadValue(archive, value))
                return false;
            values.push_back(std::move(value));
            return true;
        });
        // An entry cut short is dropped whole, but the entries read before it stay in the table.
        if (read)
            table.emplace(std::move(key), std::move(values)); // an earlier entry stays
        return read;
    });
}

template <class Value>
void WriteLinkTable(OutArchive& archive, const std::map<FileLinkValue, std::vector<Value>>& table)
{
    // The map is walked in key order, so equal tables are written in the same sequence whatever
    // order they were filled in.
    archive->WriteInt(static_cast<int>(table.size()));
    for (const auto& [key, values] : table)
    {
        WriteLinkValue(archive, key);
        archive->WriteInt(static_cast<int>(values.size()));
        for (const Value& value : values)
            WriteValue(archive, value);
    }
}

bool ReadStoredTextures(InArchive& archive, StoredTextureDataTable& table)
{
    return archive.ReadElements(kMinStoredTextureBytes, [&] {
        RenderTextureKey key;
        DataBlob data;
        const bool read = ReadRenderTextureKey(archive, key) && archive->ReadDataBlob(data);
        if (read)
            table.emplace(std::move(key), std::move(data));
        return read;
    });
}

void WriteStoredTextures(OutArchive& archive, const StoredTextureDataTable& table)
{
    archive->WriteInt(static_cast<int>(table.size()));
    for (const auto& [key, data] : table)
    {
        WriteRenderTextureKey(archive, key);
        archive->WriteDataBlob(data);
    }
}
} // namespace

// Expects the record header to have been read already, since the version comes in as an argument.
// Version 1 ends after two tables, 2 after three and 3 after four; any other number reads all
// five. On failure, the tables read so far keep their contents.
bool DocResRecord::Read(InArchive& archive, int version)
{
    if (!ReadLinkTable(archive, kMinResourceBlobBytes, imageBlobs) ||
        !ReadLinkTable(archive, 4, frameDurations))
        return false;
    if (version == 1)
        return true;
    if (!ReadLinkTable(archive, kMinResourceBlobBytes, dataBlobs))
        return false;
    if (version == 2)
        return true;
    if (!ReadStoredTextures(archive, storedTextures))
        return false;
    if (version == 3)
        return true;
    return ReadLinkTable(archive, kMinFrameBytes, frameFiles);
}

void DocResRecord::Write(OutArchive& archive) const
{
    // The version written must promise exactly the tables that follow, in the order Read takes
    // them: 4 stands for all five.
    archive.WriteRecordHeader(kClassName, kWrittenVersion);
    WriteLinkTable(archive, imageBlobs);
    WriteLinkTable(archive, frameDurations);
    WriteLinkTable(archive, dataBlobs);
    WriteStoredTextures(archive, storedTextures);
    WriteLinkTable(archive, frameFiles);
}

// Collecting the same link again replaces its entry, so several objects naming one resource store
// it once. A link with an empty path is skipped.
void DocResStore::CollectData(const FileLinkValue& link)
{
    if (!link.path.empty())
        saved.dataBlobs[link] = blobStore[link];
}

void DocResStore::CollectImage(const FileLinkValue& link, const std::vector<float>& durations)
{
    if (link.path.empty())
        return;
    // Without durations, an entry collected earlier for this link is kept rather than overwritten
    // with an empty list.
    if (!durations.empty())
        saved.frameDurations[link] = durations;
    saved.imageBlobs[link] = blobStore[link];
}

void DocResStore::CollectFrameFiles(const FileLinkValue& link, const std::vector<float>& durations,
                                    const std::vector<ImageFrameData>& frames)
{
    if (link.path.empty())
        return;
    // Unlike CollectImage, this stores the durations even when the list is empty. The frames
    // copied below share their byte buffers with the caller's.
    saved.frameDurations[link] = durations;
    saved.frameFiles[link] = frames;
}

void DocResStore::Write(OutArchive& archive)
{
    saved.Write(archive);
    // Drops the saved frames' hold on their byte buffers once they are written; the other tables
    // are left as they are.
    saved.frameFiles.clear();
}

// Gives the list one duration per frame by cutting it or repeating its last value: {0.1, 0.2}
// becomes {0.1, 0.2, 0.2, 0.2} for 4 frames and {0.1} for 1. An empty list has no value to repeat
// and stays empty.
void NormaliseFrameDurations(std::vector<float>& durations, size_t frameCount)
{
    if (durations.empty())
        return;
    const float last = durations.back();
    durations.resize(frameCount, last);
}
