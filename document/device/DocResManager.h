// The resource store of one loaded scene document: the copies of pictures, effect sources,
// meshes, sounds and render textures that the document carries, keyed by file link, turned
// into Direct3D objects on demand and kept; the render-target pairs and stored textures of
// objects; and the registry of device-dependent objects released and restored around a device
// reset. Scene objects reach it through the current-document slot.
//
// No operation reports a failure: a resource that cannot be found or decoded leaves an empty
// entry (no texture, no effect, no mesh buffers) and its user draws nothing.
#pragma once

#include "document/device/MeshResource.h"
#include "document/device/RenderTargetPair.h"
#include "document/device/TextureCache.h"
#include "document/device/TextureRecord.h"
#include "document/resources/ResourceTables.h"
#include "document/resources/DocumentSlot.h"
#include "document/objects/FileLink.h"
#include "document/archive/SerialItem.h"

#include <map>
#include <memory>
#include <vector>

// Every table of a manager, each ordered by its key. Of the record's tables as read (the
// store's saved record), the image blobs and stored texture data are emptied once decoded;
// durations and data blobs are kept as staging for a write.
struct DocResTables : DocResStore
{
    std::map<FileLinkValue, ImageTextures> images;
    std::map<FileLinkValue, MeshResource> meshes;
    std::map<RenderTextureKey, std::unique_ptr<RenderTargetPair>, RenderTextureKeyLess>
        renderTargets;
    std::map<FileLinkValue, DX_ComPtr<ID3DXEffect>> effects;
    std::map<RenderTextureKey, TexturePtr, RenderTextureKeyLess> storedTextures;
};

// The working part: pictures decoded from frame files.
class QVI_DocResManagerTmp : public QVI_DocResManager
{
public:
    // The frames of the link as textures, with the size of the image and of its first
    // texture; the frames come from the document or, when it has none, LoadFrameFiles.
    ImageTextureInfo& GetTextures(const QN_FileLink3& link);

protected:
    LinkFrameTable m_frameFiles;
    std::map<FileLinkValue, ImageTextureInfo> m_textureInfo;
};

class QN_DocResManager : public QN_IOF_Item, public QVI_DocResManagerTmp
{
public:
    // Empty tables; a new texture cache becomes the current one.
    QN_DocResManager();
    ~QN_DocResManager() override;

    // The record body after its class name and version. False when the record is cut short or
    // malformed: the document does not load.
    bool Read(InArchive& archive, int version);
    // The record of what the objects' writes collected; the frame files collected are handed
    // over to it.
    void Write(OutArchive& archive) const override;

    ImageTextures& GetImage(const QN_FileLink3& link);
    std::vector<ImageTextures*> GetImages(const std::vector<QN_ImageFileLink>& links);
    // A multi-frame picture of a module: its "DDS" resource holds the durations and frames.
    ImageTextures& GetModuleImage(const QN_FileLink3& link);
    std::vector<ImageTextures*> GetModuleImages(const std::vector<QN_ImageFileLink>& links);
    // The first blob stored for the link (fetched from its module for a ".dll" link), or null.
    ResourceBlob* GetResourceBlobs(const QN_FileLink3& link);
    MeshResource& GetMesh(const QN_FileLink3& link, int ignored, UINT stride);
    // The compiled effect of the link, created once, with a reference for the caller.
    DX_ComPtr<ID3DXEffect> GetEffect(const QN_FileLink3& link);
    RenderTargetPair& GetRenderTargetPair(const RenderTextureKey& key);
    TexturePtr& GetStoredTexture(const RenderTextureKey& key);

    std::unique_ptr<QN_ImageFileLink> AddImageFromBlob(const ResourceBlob& blob);
    std::unique_ptr<QN_ImageFileLink> AddImageFromFrames(const std::vector<ResourceBlob>& frames,
                                                         const std::vector<float>& durations);
    // A link stamped with the file's time, its picture looked up at once; a duration above 0
    // times a picture of at most one frame.
    std::unique_ptr<QN_ImageFileLink> MakeImageLink(float duration,
                                                    const qvi_string& path) override;

    // Called through the link writers by the write operations of objects, so that what their
    // links name is written too.
    bool CollectDataLink(const QN_FileLink3& link) override;
    bool CollectImageLink(const QN_FileLink3& link) override;
    TexturePtr FrameTexture(const QN_FileLink3& link) override;

    // Releases and restores the device objects of the registry, the effects and the pairs.
    void OnLostDevice();
    void OnResetDevice();

    bool LoadFrameFiles(const QN_FileLink3& link, std::vector<ImageFrameData>& frames) override;

    const DocResTables& Tables() const { return m_tables; }

private:
    TextureCache& Cache();
    void StoreImage(const FileLinkValue& key, const std::vector<ResourceBlob>& blobs);
    void LoadImageFromModule(const QN_FileLink3& link, ImageTextures& image);
    bool ReadModuleImage(const QN_FileLink3& link, ImageTextures& image);

    std::unique_ptr<TextureCache> m_cache;
    // Mutable for the one change a write makes: the frame files it writes leave the table of
    // those to write.
    mutable DocResTables m_tables;
};

// The manager of the current document; null when there is none.
QN_DocResManager* GetCurrentDocResManager();
