// A document resource manager that only keeps the stored copies of resources: it decodes
// nothing and makes no device object. It serves the native build, which reads documents
// without Direct3D, and the document writers of the tools and tests, which store each
// resource under its link and let the objects' writes collect what they name.
#pragma once

#include "document/resources/DocumentSlot.h"
#include "document/resources/ResourceTables.h"

class InArchive;
class OutArchive;

class StoredResourceManager : public QVI_DocResManager
{
public:
    // The record body after its class name and version, kept whole as the tables to write,
    // and every stored copy under its link. False when the record is cut short or malformed.
    bool Read(InArchive& archive, int version);
    // The record of what was read and collected; the frame files collected are handed over.
    void Write(OutArchive& archive);

    // A copy of a resource, stored under its link for the objects' writes to collect.
    void StoreBlob(const FileLinkValue& link, ResourceBlob blob);
    // A texture's file (a DDS) written with the document under the object's key.
    void StoreTexture(const RenderTextureKey& key, DataBlob file);
    // The frames of a picture whose users decode it frame by frame (the particle pictures),
    // stored under its link: collecting the link writes them as the document's frame files.
    void StoreFrameFiles(const FileLinkValue& link, std::vector<ImageFrameData> frames);
    // How long each stored copy of a picture of several frames is shown, in seconds: written
    // with the picture once a write collects it.
    void StoreFrameDurations(const FileLinkValue& link, std::vector<float> durations);

    bool CollectDataLink(const QN_FileLink3& link) override;
    bool CollectImageLink(const QN_FileLink3& link) override;

    const DocResStore& Store() const { return m_store; }

private:
    DocResStore m_store;
    LinkFrameTable m_frameFiles;
    LinkDurationTable m_frameDurations;
};
