/*
 * Keeps a document's resources as plain stored copies and hands them back when the document is
 * written again. Copies enter from a record that was read or one by one under their links. The
 * objects' writes then call the collect methods, which add what each link names to the record's
 * tables. Write comes last, since it puts out only what those tables hold by then.
 */
#include "document/resources/StoredResourceManager.h"

#include <utility>

bool StoredResourceManager::Read(InArchive& archive, int version)
{
    DocResRecord record;
    if (!record.Read(archive, version))
        return false;
    for (const LinkBlobTable* table : {&record.imageBlobs, &record.dataBlobs})
    {
        // emplace keeps the entry already there, so a copy stored earlier wins over the record,
        // and an image blob wins over a data blob of the same link.
        for (const auto& [link, blobs] : *table)
            m_store.blobStore.emplace(link, blobs); // stored pictures keep their blobs
    }
    // Moved only after the loop, which still reads the record's tables.
    m_store.saved = std::move(record);
    return true;
}

void StoredResourceManager::Write(OutArchive& archive)
{
    m_store.Write(archive);
}

void StoredResourceManager::StoreBlob(const FileLinkValue& link, ResourceBlob blob)
{
    m_store.blobStore[link].push_back(std::move(blob));
}

void StoredResourceManager::StoreTexture(const RenderTextureKey& key, DataBlob file)
{
    m_store.saved.storedTextures[key] = std::move(file);
}

bool StoredResourceManager::CollectDataLink(const QN_FileLink3& link)
{
    m_store.CollectData(link.Value());
    return true;
}

void StoredResourceManager::StoreFrameFiles(const FileLinkValue& link,
                                            std::vector<ImageFrameData> frames)
{
    m_frameFiles[link] = std::move(frames);
}

void StoredResourceManager::StoreFrameDurations(const FileLinkValue& link,
                                                std::vector<float> durations)
{
    m_frameDurations[link] = std::move(durations);
}

// Frame durations come with the record read, or were stored with the picture's copies; a
// picture collected again keeps them.
bool StoredResourceManager::CollectImageLink(const QN_FileLink3& link)
{
    const auto frames = m_frameFiles.find(link.Value());
    if (frames != m_frameFiles.end())
    {
        // Frame files take precedence: a link that has them is not collected as an image blob as
        // well.
        m_store.CollectFrameFiles(link.Value(), {}, frames->second);
        return true;
    }
    const auto durations = m_frameDurations.find(link.Value());
    m_store.CollectImage(link.Value(), durations != m_frameDurations.end() ? durations->second
                                                                           : std::vector<float>());
    return true;
}
