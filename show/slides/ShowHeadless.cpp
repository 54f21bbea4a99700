// The device halves of the layer, the slide and the slide show in a build without Direct3D
// (the native one): documents are read, slides built and the show's clock runs, but no device
// object is made and nothing is drawn. The view and placement logic is shared with the Windows
// build and runs the same: a slide's picture stored as a PNG has its size, read from the
// picture's header, so that everything placed over it is placed as on a device.
#include "document/archive/Archive.h"
#include "document/resources/DocumentSlot.h"
#include "document/resources/StoredResourceManager.h"
#include "show/scene/CurrentUnit.h"
#include "show/slides/DocumentLoader.h"
#include "show/layer/Layer.h"
#include "show/view/ScreenView.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <algorithm>
#include <iterator>

struct LayerDevice
{
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
};

namespace
{
// The largest picture side a device makes a texture of; a larger picture does not load.
constexpr uint32_t kLargestPictureSide = 16384;

uint32_t BigEndianWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// The size in a PNG's header chunk, which follows the signature; 0 x 0 for anything else.
void PngSize(const ResourceBlob& blob, uint32_t& width, uint32_t& height)
{
    static const uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    constexpr size_t kSizeEnd = sizeof(kStart) + 8;
    width = height = 0;
    if (blob.Size() < kSizeEnd || !std::equal(std::begin(kStart), std::end(kStart), blob.Bytes()))
        return;
    const uint32_t w = BigEndianWord(blob.Bytes() + sizeof(kStart));
    const uint32_t h = BigEndianWord(blob.Bytes() + sizeof(kStart) + 4);
    if (w == 0 || h == 0 || w > kLargestPictureSide || h > kLargestPictureSide)
        return;
    width = w;
    height = h;
}
} // namespace

std::unique_ptr<QVI_DocResManager> CreateDocumentManager()
{
    return std::make_unique<StoredResourceManager>();
}

bool ReadDocumentManager(QVI_DocResManager& manager, InArchive& archive, int version)
{
    return static_cast<StoredResourceManager&>(manager).Read(archive, version);
}

const DocResRecord& DocumentTables(const QVI_DocResManager& manager)
{
    return static_cast<const StoredResourceManager&>(manager).Store().saved;
}

struct FadeQuad
{
};

void QN_2D_Light::LayerDeviceDeleter::operator()(LayerDevice* device) const
{
    delete device;
}

uint64_t QN_2D_Light::RenderTargetBytes() const
{
    return 0;
}

void QN_2D_Light::TakeRenderTargets(QN_2D_Light&) {}

bool QN_2D_Light::BeginTargetPass(SurfaceSize&)
{
    return false;
}

TextureHolder QN_2D_Light::EndTargetPass(bool)
{
    return {};
}

TextureHolder QN_2D_Light::SwapTarget()
{
    return {};
}

void QN_2D_Light::UseBackgroundAsSource()
{
    m_source.Reset();
}

// The first stored copy under the background's link, as the device's picture lookup takes it.
void QN_2D_Light::LoadPicture()
{
    if (!m_device)
        m_device.reset(new LayerDevice);
    m_device->pictureWidth = m_device->pictureHeight = 0;
    // Tests make documents of their own current, which store nothing.
    const auto* manager = dynamic_cast<const StoredResourceManager*>(GetCurrentDocument());
    if (!manager)
        return;
    const LinkBlobTable& pictures = manager->Store().saved.imageBlobs;
    const auto stored = pictures.find(m_backgroundLink.Value());
    if (stored != pictures.end() && !stored->second.empty())
        PngSize(stored->second.front(), m_device->pictureWidth, m_device->pictureHeight);
}

void QN_2D_Light::CurrentSurfaces(SurfaceSize& renderTarget, SurfaceSize& backBuffer) const
{
    const CurrentUnitContext& unit = GetCurrentUnit();
    backBuffer = {unit.backBufferWidth, unit.backBufferHeight};
    renderTarget = backBuffer;
}

void QN_2D_Light::ApplyDeviceTransforms(const ScreenView&) {}

uint32_t QN_2D_Light::PictureWidth() const
{
    return m_device ? m_device->pictureWidth : 0;
}

uint32_t QN_2D_Light::PictureHeight() const
{
    return m_device ? m_device->pictureHeight : 0;
}

void QN_2D_Light::LoadBackground()
{
    LoadPicture();
    if (ScreenView* view = CurrentViewSlot::Get())
        view->ResetBorders();
}

void QN_2D_Light::RestoreDeviceObjects() {}
void QN_2D_Light::ReleaseDeviceObjects()
{
    m_source.Reset();
}

void QN_2D_Light::DrawIndexedWithEffect(const QN_IndexedMesh&, EffectHolder&) {}
void QN_2D_Light::DrawWithEffect(const QN_SimpleMesh&, EffectHolder&) {}
void QN_2D_Light::DrawSpriteRange(const QN_SpriteArrayT&, EffectHolder&, int, int) {}
void QN_2D_Light::DrawIndexedColoredWithEffect(const QN_IndexedMesh&, EffectHolder&) {}
void QN_2D_Light::DrawMeshInstances(const MeshInstancesItem&) {}
void QN_2D_Light::DrawSpriteArray(const SpriteArrayItem&) {}
void QN_2D_Light::DrawTwoSidedMeshes(const MeshInstancesItem&) {}
void QN_2D_Light::DrawIndexedQuad(IndexedQuadItem&, int, int) {}
void QN_2D_Light::DrawBorders(bool) {}
void QN_2D_Light::DrawBackground(bool) {}
void QN_2D_Light::DrawColorQuad(const QuadBuffer*) {}
void QN_2D_Light::DrawScreenQuad(const ImageQuad&) {}

TextureHolder& QN_2D_Light::GetSourceTextureHolder()
{
    return m_source;
}

ImageQuad* QN_2D_Light::GetBackgroundQuad()
{
    return nullptr;
}

uint32_t QN_2D_Light::GetWidth() const
{
    return PictureWidth();
}

uint32_t QN_2D_Light::GetHeight() const
{
    return PictureHeight();
}

void QN_SlideContainer::DisableClipPlanes() {}

void QN_SlideShow_Light::FadeQuadDeleter::operator()(FadeQuad* quad) const
{
    delete quad;
}

void QN_SlideShow_Light::CreateFadeQuad()
{
    m_fadeQuad.reset(new FadeQuad);
}

void QN_SlideShow_Light::ApplyFadeAlpha() {}
void QN_SlideShow_Light::DrawFadeQuad() {}
