/*
 * Turns shade functions into stored PNG pictures, builds slides over them and writes the finished
 * show with its resources. Pictures and effects go into one resource manager under a link of path
 * and stamp, and the scene objects and slides refer to them by that link. Most storing goes
 * through StoreBytes, which adds a blob under its key; sprites are stored as frame files instead.
 * WriteDocument comes last, since it writes the resources that were collected up to then.
 */
#include "tools/demo-document/DemoShared.h"

#include "document/archive/Archive.h"
#include "document/timelines/RandomTimeLine.h"
#include "show/view/Camera.h"

#include <utility>

namespace
{
// Used as the stamp of the blur's link, which BlobFor turns back into the resource's id in the
// module.
constexpr int kBlurEffectId = 202;

// Back and forth over three points, slowing into a closer look at the second.
void AddCameraPath(QNM_Camera& camera, uint32_t width, uint32_t height)
{
    // The columns are x and y as fractions of the picture, the travel time and the zoom in
    // percent. For a picture of 400 by 600 the points are (140, 180), (220, 330) and (200, 480).
    const float points[3][4] = {
        {0.35f, 0.3f, 4.0f, 100}, {0.55f, 0.55f, 6.0f, 140}, {0.5f, 0.8f, 5.0f, 110}};
    for (const auto& point : points)
    {
        DX_SmartPnt position(D3DXVECTOR3(point[0] * width, point[1] * height, 0.0f));
        DX_CamPathPnt* added = camera.path.AddPoint(position, nullptr);
        added->TravelTime().value = point[2];
        added->Zoom().value = static_cast<unsigned int>(point[3]);
    }
}
} // namespace

uint8_t Channel(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Samples the shade at the middle of each pixel, so u and v never reach 0 or 1 exactly: at a width
// of 400, u runs from 0.00125 to 0.99875. The shade must write three bytes and no more, as the
// next pixel follows directly.
std::vector<uint8_t> PicturePng(uint32_t width, uint32_t height, Shade shade)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
            shade((x + 0.5f) / width, (y + 0.5f) / height,
                  &picture.pixels[(static_cast<size_t>(y) * width + x) * 3]);
    }
    return PngWriter::Encode(picture);
}

// The blob comes in already carrying its path or module id and only gets its bytes here. A second
// call with the same key adds another blob and does not replace the first; StorePicture relies on
// this for its frames. The size is kept in 32 bits, so the bytes must stay under 4 GB.
void StoreBytes(StoredResourceManager& resources, const FileLinkValue& key, ResourceBlob blob,
                const std::vector<uint8_t>& bytes)
{
    blob.SetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    resources.StoreBlob(key, std::move(blob));
}

QN_SafePtr<QN_2D_Light> PlainLayer()
{
    return QN_SafePtr<QN_2D_Light>(new QN_2D_Light);
}

// Slides with the same picture path share what the first of them stored: the seven lighthouse
// slides draw their shade once. They must therefore agree on size and shade, because a later
// slide's own shade is never run, while its camera still uses its own width and height.
QN_SafePtr<QN_SlideContainer> MakeSlide(const SlideSettings& wanted,
                                        StoredResourceManager& resources,
                                        QN_SafePtr<QN_2D_Light> layer)
{
    const FileLinkValue link{wanted.picture, kPictureStamp};
    // A second copy under the link would read back as a second frame of the picture.
    if (resources.Store().blobStore.count(link) == 0)
        StoreBytes(resources, link, ResourceBlob(link.path),
                   PicturePng(wanted.width, wanted.height, wanted.shade));
    layer->BackgroundLink().SetValueQuietly(link);
    QNM_Camera& camera = layer->Camera();
    camera.mode.value = wanted.cameraMode;
    camera.zoom.SetValue(wanted.driftZoom);
    // What the authoring tool stores with every layer: the path camera's view, 80 % of the
    // picture.
    camera.SetFixedExtents(wanted.width, wanted.height);
    // Points are added to whatever path the camera has, so each slide needs a layer of its own;
    // one layer used for two slides would get the points twice.
    if (wanted.cameraMode == QNM_Camera::kModePath)
        AddCameraPath(camera, wanted.width, wanted.height);
    auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
    slide->name.value = wanted.name;
    slide->fadeIn.value = wanted.fadeIn;
    slide->display.value = wanted.display;
    slide->fadeOut.value = wanted.fadeOut;
    slide->SetLayer(layer);
    return slide;
}

// The show is written with the resources as the current document, so that every link its
// objects write collects what it names; then the resources' record, which holds exactly that.
std::vector<uint8_t> WriteDocument(const QN_SlideShow_Light& show, StoredResourceManager& resources)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    // Kept so that the caller's current document is back in place once the show is written.
    QVI_DocResManager* const previous = GetCurrentDocument();
    MakeCurrentDocument(&resources);
    show.Write(archive);
    MakeCurrentDocument(previous);
    // Has to follow the show: written earlier, the record would lack the links that writing the
    // show collects.
    resources.Write(archive);
    return stream.Bytes();
}

// Stores one frame file, not a blob as StoreDrawnPicture does, because the render block builds its
// textures from frame files.
FileLinkValue StoreSpritePicture(StoredResourceManager& resources, const char16_t* path,
                                 const Picture& picture)
{
    const FileLinkValue link{path, kPictureStamp};
    const std::vector<uint8_t> png = PngWriter::Encode(picture);
    ImageFrameData frame;
    frame.Assign(png.data(), static_cast<int32_t>(png.size()));
    resources.StoreFrameFiles(link, {frame});
    return link;
}

// Does not look for an earlier copy, so call it once for each path: a second blob would read back
// as a second frame.
FileLinkValue StoreDrawnPicture(StoredResourceManager& resources, const char16_t* path,
                                const Picture& picture)
{
    const FileLinkValue link{path, kPictureStamp};
    StoreBytes(resources, link, ResourceBlob(link.path), PngWriter::Encode(picture));
    return link;
}

// The order of the blobs under the link is the order of the frames. Durations are stored just for
// several frames: four frames at 0.1 give a list of four times 0.1. With no frames nothing is
// stored, yet the link is still returned.
QN_ImageFileLink StorePicture(StoredResourceManager& resources, const char16_t* path,
                              const std::vector<Picture>& frames, float duration)
{
    const FileLinkValue link{path, kPictureStamp};
    for (const Picture& frame : frames)
        StoreBytes(resources, link, ResourceBlob(link.path), PngWriter::Encode(frame));
    if (frames.size() > 1)
        resources.StoreFrameDurations(link, std::vector<float>(frames.size(), duration));
    return QN_ImageFileLink(QN_FileLink3(link));
}

// Only the last byte varies, so there are 256 keys, and two effects given the same number would
// share one.
GUID EffectKey(uint8_t number)
{
    return GUID{0x51C0FFEEu, 0x0FC7, 0x4E11, {0x8A, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x00, number}};
}

ResourceBlob BlobFor(const FileLinkValue& link)
{
    // For a resource of the module the link's stamp is its id, so the particles' link becomes
    // resource 185 of the module.
    if (link.path == kDemoModule)
        return ResourceBlob(static_cast<int>(link.stamp), kDemoModule);
    return ResourceBlob(link.path);
}

// An effect that is missing or empty stores nothing and is no error, so the document can still be
// written without it.
bool StoreEffect(StoredResourceManager& stored, const DemoEffectLink& effect,
                 const DemoResources& resources)
{
    const auto bytes = resources.effects.find(effect.name);
    if (bytes == resources.effects.end() || bytes->second.empty())
        return false;
    StoreBytes(stored, effect.link, BlobFor(effect.link), bytes->second);
    return true;
}

// Built at the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<DemoEffectLink>& DemoUnnamedEffects()
{
    static const std::vector<DemoEffectLink> effects = {
        {"blur", {kDemoModule, kBlurEffectId}},
        {"particles", {kDemoModule, kParticleEffectId}},
    };
    return effects;
}

void StoreUnnamedEffects(StoredResourceManager& stored, const DemoResources& resources)
{
    for (const DemoEffectLink& effect : DemoUnnamedEffects())
    {
        // Collected only once its bytes are stored, so that the record is not asked for a link
        // with nothing behind it.
        if (StoreEffect(stored, effect, resources))
            stored.CollectDataLink(QN_FileLink3(effect.link));
    }
}

// Only the hidden time varies, as the shown range gets the same minimum and maximum. With 100, 300
// and 200 the object hides for 1 to 3 seconds and then shows for 2.
void ShowAtRandom(QN_ABObj_Constructor& object, unsigned int hiddenMin, unsigned int hiddenMax,
                  unsigned int shown, unsigned int fadeIn, unsigned int fadeOut)
{
    // Must come before Current() is read: the unchecked cast below is right only when the random
    // time line is the chosen one.
    object.timing.SetValue(QVI_SmartTiming::kRandom);
    auto* line = static_cast<QVI_RandomTimeLine*>(object.timing.Current());
    line->hiddenRange.minimum.SetValue(hiddenMin);
    line->hiddenRange.maximum.SetValue(hiddenMax);
    line->shownRange.minimum.SetValue(shown);
    line->shownRange.maximum.SetValue(shown);
    line->fadeIn.SetValue(fadeIn);
    line->fadeOut.SetValue(fadeOut);
}
