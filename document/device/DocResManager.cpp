/*
 * Turns file links into textures, meshes and effects on first request and keeps the results in
 * tables keyed by the link's value. Read fills the tables from a document and decodes its pictures
 * at once. The getters find or insert an entry, load it if it is still empty and hand it back.
 * Source bytes are kept in blobStore, and most textures come from the current texture cache. The
 * Collect methods gather what Write puts out, so they must run before it. OnLostDevice and
 * OnResetDevice belong before and after a device reset.
 */
#include "document/device/DocResManager.h"

#include "document/device/CurrentDevice.h"
#include "document/device/ResourceModule.h"
#include "document/device/TextureLoaders.h"
#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"

#include <climits>

namespace
{
constexpr int kDefaultTargetSize = 512;
// RT_RCDATA in its wide form, whatever the UNICODE setting of the build.
const wchar_t* const kEffectResourceType = MAKEINTRESOURCEW(10);

bool IsModuleLink(const QN_FileLink3& link)
{
    return link.GetExtension() == u".dll";
}

// The blob that stands for a module link's resource: the stamp as id, the path as module.
ResourceBlob ModuleBlob(const QN_FileLink3& link)
{
    return ResourceBlob(static_cast<int>(link.Stamp()), link.Path());
}

float SizeRatio(uint32_t numerator, uint32_t denominator)
{
    // The numerator is cast first to avoid an integer division: 300 over 512 gives about 0.586. A
    // zero denominator gives the neutral ratio 1.
    return denominator == 0 ? 1.0f : static_cast<float>(numerator) / denominator;
}

template <class Links, class Get>
std::vector<ImageTextures*> EachImage(const Links& links, Get get)
{
    // The pointers lead into a std::map, whose entries stay put when others are inserted, so
    // loading a later link does not spoil an earlier pointer. A link given twice yields the same
    // pointer twice.
    std::vector<ImageTextures*> images;
    images.reserve(links.size());
    for (const auto& link : links)
        images.push_back(&get(link));
    return images;
}
} // namespace

ImageTextureInfo& QVI_DocResManagerTmp::GetTextures(const QN_FileLink3& link)
{
    // Inserting this entry has a lasting effect: CollectImageLink looks the link up in
    // m_textureInfo and, when it finds it, collects frame files instead of blobs.
    ImageTextureInfo& info = m_textureInfo[link.Value()];
    // The test is for slots, not for usable textures. Frames that failed to decode are therefore
    // not tried again, while a link that gave no frames is.
    if (!info.frames.textures.empty())
        return info;
    // Read may already have put the document's own frames here; the link is loaded only when there
    // are none.
    std::vector<ImageFrameData>& frames = m_frameFiles[link.Value()];
    if (frames.empty())
        LoadFrameFiles(link, frames);
    const TextureLoadParams params = FrameLoadParams(link.GetExtension() == u".gif");
    info.frames.textures.resize(frames.size());
    info.frames.durations.resize(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        D3DXIMAGE_INFO image = {};
        // Set before the decode, so texture and duration keep the same index even when a frame
        // fails.
        info.frames.durations[i] = frames[i].Duration();
        if (FAILED(CreateTextureInMemory(frames[i].Bytes(),
                                         static_cast<UINT>(frames[i].ByteCount()), params,
                                         info.frames.textures[i], image)))
            continue; // the slot stays empty
        // Each decoded frame overwrites the size, so the last one that succeeds decides it.
        info.imageWidth = image.Width;
        info.imageHeight = image.Height;
    }
    D3DSURFACE_DESC level0 = {};
    // The texture size comes from the first frame alone. If that frame failed, the texture size
    // and the ratios are left as they were.
    if (info.frames.textures.empty() || !info.frames.textures.front() ||
        FAILED(info.frames.textures.front()->GetLevelDesc(0, &level0)))
        return info;
    info.textureWidth = level0.Width;
    info.textureHeight = level0.Height;
    info.widthRatio = SizeRatio(info.imageWidth, info.textureWidth);
    info.heightRatio = SizeRatio(info.imageHeight, info.textureHeight);
    // Height over width: an image 200 wide and 100 high gives 0.5.
    info.aspect = SizeRatio(info.imageHeight, info.imageWidth);
    return info;
}

QN_DocResManager::QN_DocResManager() : m_cache(std::make_unique<TextureCache>())
{
    SetCurrentTextureCache(m_cache.get());
}

QN_DocResManager::~QN_DocResManager()
{
    OnLostDevice();
    // A manager built later may have made its own cache current, and that one must stay. Clearing
    // the slot here, before m_cache is destroyed, keeps it from pointing at a dead cache.
    if (GetCurrentTextureCache() == m_cache.get())
        SetCurrentTextureCache(nullptr);
}

TextureCache& QN_DocResManager::Cache()
{
    // The current cache can belong to another manager; the own one serves only when the slot is
    // empty.
    TextureCache* current = GetCurrentTextureCache();
    return current ? *current : *m_cache;
}

bool QN_DocResManager::Read(InArchive& archive, int version)
{
    // Decoding into a local record means that a malformed document returns before any table has
    // changed.
    DocResRecord record;
    if (!record.Read(archive, version))
        return false;
    DocResRecord& saved = m_tables.saved;
    // Must come before the StoreImage calls, which look up their durations in the saved record.
    saved.frameDurations = std::move(record.frameDurations);
    for (const auto& [key, blobs] : record.imageBlobs)
        StoreImage(key, blobs);
    // emplace does not replace an existing entry, so this has to follow the pictures for their
    // blobs to win.
    for (const auto& [key, blobs] : record.dataBlobs)
        m_tables.blobStore.emplace(key, blobs); // stored pictures keep their blobs
    saved.dataBlobs = std::move(record.dataBlobs);
    for (const auto& [key, data] : record.storedTextures)
        m_tables.storedTextures[key] = Cache().CreateFromMemory(data.Bytes(), data.Size()).texture;
    for (auto& [key, frames] : record.frameFiles)
        m_frameFiles.emplace(key, std::move(frames));
    return true;
}

void QN_DocResManager::StoreImage(const FileLinkValue& key, const std::vector<ResourceBlob>& blobs)
{
    std::vector<ResourceBlob>& stored = m_tables.blobStore[key];
    stored = blobs;
    ImageTextures& image = m_tables.images[key];
    image.textures.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const TextureRecord record = Cache().GetTexture(stored[i]);
        image.textures[i] = record.texture;
        image.TakeSize(record);
    }
    // A single blob is a still picture and takes no durations. The list is copied, so the saved
    // record keeps its values as read while the copy is normalised to the number of textures.
    if (stored.size() > 1)
    {
        image.durations = m_tables.saved.frameDurations[key];
        NormaliseFrameDurations(image.durations, image.textures.size());
    }
}

void QN_DocResManager::Write(OutArchive& archive) const
{
    m_tables.Write(archive);
}

ImageTextures& QN_DocResManager::GetImage(const QN_FileLink3& link)
{
    ImageTextures& image = m_tables.images[link.Value()];
    if (image.IsLoaded())
        return image;
    // A link with an empty path takes the module route too. For the remaining links nothing is
    // loaded: the lookup in the other branch merely inserts an empty blob list, and the caller
    // gets an image without textures.
    if (IsModuleLink(link) || link.Path().empty())
        LoadImageFromModule(link, image);
    else
        m_tables.blobStore[link.Value()]; // a plain file the document does not carry
    return image;
}

void QN_DocResManager::LoadImageFromModule(const QN_FileLink3& link, ImageTextures& image)
{
    const ResourceBlob blob(static_cast<int>(static_cast<uint32_t>(link.Stamp())), link.Path());
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    // Blobs already stored for the link are kept; otherwise the blob made of id and path is
    // recorded.
    if (stored.empty())
        stored.push_back(blob);
    image.Assign(Cache().GetTexture(blob));
}

std::vector<ImageTextures*> QN_DocResManager::GetImages(const std::vector<QN_ImageFileLink>& links)
{
    return EachImage(
        links, [this](const QN_ImageFileLink& link) -> ImageTextures& { return GetImage(link); });
}

ImageTextures& QN_DocResManager::GetModuleImage(const QN_FileLink3& link)
{
    ImageTextures& image = m_tables.images[link.Value()];
    // An entry that could not be loaded stays empty and is tried again at the next call.
    if (!image.IsLoaded())
        ReadModuleImage(link, image);
    return image;
}

bool QN_DocResManager::ReadModuleImage(const QN_FileLink3& link, ImageTextures& image)
{
    LockedResource resource;
    if (!LockModuleResource(OpenResourceModule(link.Path()), ModuleResourceId(link.Value()),
                            kPictureResourceType, resource))
        return false;
    // The resource is an archive of its own: durations, then the frames as resource blobs.
    ResourceBuffer buffer(resource.bytes, resource.size);
    std::vector<float> durations;
    int frameCount = 0;
    // The smallest possible blob size bounds the frame count by the bytes left, so a corrupt count
    // cannot cause a huge allocation below.
    if (!buffer.ReadWordVector(durations) || !buffer.ReadCount(frameCount, kMinResourceBlobBytes))
        return false;
    // All frames are decoded into this local list first; the tables are touched only after the
    // last one has succeeded.
    std::vector<ResourceBlob> frames(static_cast<size_t>(frameCount));
    for (ResourceBlob& frame : frames)
    {
        if (!buffer.ReadResourceBlob(frame))
            return false; // a malformed module picture leaves the entry empty
    }
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    stored = std::move(frames);
    image.textures.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const TextureRecord record = Cache().GetTexture(stored[i]);
        image.textures[i] = record.texture;
        image.TakeSize(record);
    }
    image.durations = std::move(durations);
    NormaliseFrameDurations(image.durations, image.textures.size());
    return true;
}

std::vector<ImageTextures*> QN_DocResManager::GetModuleImages(
    const std::vector<QN_ImageFileLink>& links)
{
    return EachImage(links, [this](const QN_ImageFileLink& link) -> ImageTextures& {
        return GetModuleImage(link);
    });
}

ResourceBlob* QN_DocResManager::GetResourceBlobs(const QN_FileLink3& link)
{
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    // The pointer leads into the stored vector and holds only until that vector is changed, for
    // example by ReadModuleImage replacing it.
    if (!stored.empty())
        return &stored.front();
    if (!IsModuleLink(link))
        return nullptr;
    stored.push_back(ModuleBlob(link));
    // The blob is kept and returned whether or not the module supplied bytes, so a non-null result
    // does not promise data.
    stored.back().LoadFromModule();
    return &stored.back();
}

MeshResource& QN_DocResManager::GetMesh(const QN_FileLink3& link, int, UINT stride)
{
    MeshResource& mesh = m_tables.meshes[link.Value()];
    // The key does not contain the stride: it counts when the mesh is loaded, and later calls get
    // the mesh as it was built then.
    if (mesh.IsLoaded())
        return mesh;
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    // Bytes the document carries are preferred, and the module is asked only when there are none.
    // GetEffect does the opposite.
    if (stored.empty())
    {
        stored.push_back(ModuleBlob(link));
        stored.back().LoadFromModule();
    }
    LoadMeshFromMemory(stored.front().Bytes(), stored.front().Size(), stride, mesh);
    return mesh;
}

DX_ComPtr<ID3DXEffect> QN_DocResManager::GetEffect(const QN_FileLink3& link)
{
    // A reference into the table, so creating the effect through it also stores it for later
    // calls.
    DX_ComPtr<ID3DXEffect>& effect = m_tables.effects[link.Value()];
    if (effect)
        return effect;
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    if (stored.empty())
        stored.push_back(ModuleBlob(link));
    // The module's compiled effect wins over the copy the document carries.
    LockedResource resource;
    // This changes the blob in blobStore itself, not just the source used for this creation. When
    // the lock fails, the stored bytes remain the source.
    if (LockModuleResource(OpenResourceModule(link.Path()), ModuleResourceId(link.Value()),
                           kEffectResourceType, resource))
        stored.back().SetBytes(resource.bytes, resource.size);
    effect.Reset();
    const ResourceBlob& source = stored.back();
    IDirect3DDevice9* device = GetCurrentDevice();
    // Without a device or bytes the entry stays null, and the next call tries again.
    if (device && source.HasBytes())
        D3DXCreateEffect(device, source.Bytes(), source.Size(), nullptr, nullptr, 0, nullptr,
                         &effect, nullptr);
    return effect;
}

RenderTargetPair& QN_DocResManager::GetRenderTargetPair(const RenderTextureKey& key)
{
    auto& pair = m_tables.renderTargets[key];
    if (!pair)
    {
        // A new pair starts at 512 by 512 and is built from the texture stored under the same key.
        pair = std::make_unique<RenderTargetPair>();
        pair->CreateFromTexture(GetStoredTexture(key), kDefaultTargetSize, kDefaultTargetSize);
    }
    return *pair;
}

TexturePtr& QN_DocResManager::GetStoredTexture(const RenderTextureKey& key)
{
    // An unknown key inserts an empty slot. The caller gets the slot itself, so a texture assigned
    // to it is what OnResetDevice later rebuilds the pair from.
    return m_tables.storedTextures[key];
}

std::unique_ptr<QN_ImageFileLink> QN_DocResManager::AddImageFromBlob(const ResourceBlob& blob)
{
    const QN_FileLink3 link(blob);
    std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
    // A blob added again under the same link does not grow the list, though the image is assigned
    // afresh below.
    if (stored.empty())
        stored.push_back(blob);
    m_tables.images[link.Value()].Assign(Cache().GetTexture(blob));
    return std::make_unique<QN_ImageFileLink>(link);
}

std::unique_ptr<QN_ImageFileLink> QN_DocResManager::AddImageFromFrames(
    const std::vector<ResourceBlob>& frames, const std::vector<float>& durations)
{
    // Must precede the call to front(), which is undefined on an empty vector.
    if (frames.empty())
        return std::make_unique<QN_ImageFileLink>(); // no frame to name the picture
    const QN_FileLink3 link(frames.front());
    ImageTextures& image = m_tables.images[link.Value()];
    // A picture already loaded keeps its textures and blobs; just its durations are replaced
    // below.
    if (!image.IsLoaded())
    {
        std::vector<ResourceBlob>& stored = m_tables.blobStore[link.Value()];
        for (const ResourceBlob& frame : frames)
        {
            const TextureRecord record = Cache().GetTexture(frame);
            image.textures.push_back(record.texture);
            image.TakeSize(record);
            stored.push_back(frame);
        }
    }
    image.durations = durations;
    NormaliseFrameDurations(image.durations, image.textures.size());
    return std::make_unique<QN_ImageFileLink>(link);
}

std::unique_ptr<QN_ImageFileLink> QN_DocResManager::MakeImageLink(float duration,
                                                                  const qvi_string& path)
{
    auto link = std::make_unique<QN_ImageFileLink>(QN_FileLink3(path));
    // The lookup also creates the images entry, from which CollectImageLink later takes the
    // duration set here.
    ImageTextures& image = GetImage(*link);
    if (duration > 0.0f)
    {
        // An empty list gains the duration and a single one is overwritten. Two or more belong to
        // an animation and are left alone.
        if (image.durations.empty())
            image.durations.push_back(duration);
        else if (image.durations.size() == 1)
            image.durations.front() = duration;
    }
    return link;
}

bool QN_DocResManager::CollectDataLink(const QN_FileLink3& link)
{
    m_tables.CollectData(link.Value());
    return true;
}

TexturePtr QN_DocResManager::FrameTexture(const QN_FileLink3& link)
{
    return GetImage(link).CurrentFrameTexture();
}

bool QN_DocResManager::CollectImageLink(const QN_FileLink3& link)
{
    if (link.Path().empty())
        return true;
    // find is used because operator[] would insert an entry and so turn the link into a frame-file
    // picture for later calls.
    const auto info = m_textureInfo.find(link.Value());
    if (info != m_textureInfo.end())
    {
        m_tables.CollectFrameFiles(link.Value(), info->second.frames.durations,
                                   m_frameFiles[link.Value()]);
        return true;
    }
    const auto image = m_tables.images.find(link.Value());
    // A picture that was never requested is still collected, with an empty duration list.
    m_tables.CollectImage(link.Value(), image != m_tables.images.end() ? image->second.durations
                                                                       : std::vector<float>());
    return true;
}

void QN_DocResManager::OnLostDevice()
{
    // Direct3D 9 refuses to reset a device while default-pool resources exist, so they have to be
    // released here first.
    Registry().ReleaseAll();
    for (auto& entry : m_tables.effects)
    {
        // GetEffect leaves null entries for effects it could not create.
        if (entry.second)
            entry.second->OnLostDevice();
    }
    for (auto& entry : m_tables.renderTargets)
        entry.second->ReleaseTargets();
}

void QN_DocResManager::OnResetDevice()
{
    Registry().RestoreAll();
    for (auto& entry : m_tables.effects)
    {
        if (entry.second)
            entry.second->OnResetDevice();
    }
    // Width and height are read from the existing pair, so it keeps its own size instead of
    // falling back to 512. GetStoredTexture may insert into its own map, which does not disturb
    // this loop.
    for (auto& [key, pair] : m_tables.renderTargets)
        pair->CreateFromTexture(GetStoredTexture(key), pair->Width(), pair->Height());
}

bool QN_DocResManager::LoadFrameFiles(const QN_FileLink3& link, std::vector<ImageFrameData>& frames)
{
    const qvi_string extension = link.GetExtension();
    // True with no frame added: GetTextures then finds an empty list and returns an entry without
    // textures.
    if (extension == u".gif")
        return true; // frame sequences come only stored in the document
    ImageFrameData frame;
    if (extension == u".dll")
    {
        LockedResource resource;
        // The frame holds its byte count as an int32, so a larger resource is skipped just like
        // one that cannot be locked.
        if (!LockModuleResource(OpenResourceModule(link.Path()), ModuleResourceId(link.Value()),
                                kPictureResourceType, resource) ||
            resource.size > static_cast<DWORD>(INT32_MAX))
            return true;
        frame.Assign(resource.bytes, static_cast<int32_t>(resource.size));
    }
    else
    {
        // The frame is appended below whatever the read achieved, so an unreadable file still
        // takes up a slot.
        frame.ReadFile(link.Path());
    }
    frame.SetFileName(link.GetFileName());
    frames.push_back(std::move(frame));
    return true;
}

QN_DocResManager* GetCurrentDocResManager()
{
    // The cast also gives null when the current document is of another type.
    return dynamic_cast<QN_DocResManager*>(GetCurrentDocument());
}
