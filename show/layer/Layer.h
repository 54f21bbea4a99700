// The layer of a slide, which is also the renderer every runtime object draws itself with.
//
// QN_ABRender is the renderer interface in slot order; QN_2D_Light is its one implementation
// and the base of the special layer kinds. The layer's portable half (its record, picture
// placement, camera glue, viewport stack and the pass protocol of DrawObjects) builds in both
// presets; the draw operations and device objects are the Windows build's
// (show/layer/LayerDraw.cpp). Without a device (the native build) nothing is drawn.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/objects/FileLink.h"
#include "document/archive/SerialItem.h"
#include "document/resources/LayerFrame.h"
#include "document/params/Parameter.h"
#include "document/platform/Platform.h"
#include "document/holders/SafePtr.h"
#include "show/view/Camera.h"
#include "show/view/PictureRect.h"
#include "show/view/ProjectionState.h"
#include "show/quads/ScreenQuad.h"

#include <memory>
#include <vector>

class InArchive;
class OutArchive;
class QVI_RenderObj;
class QuadBuffer;
class ImageQuad;
class QN_SimpleMesh;
class QN_IndexedMesh;
class QN_SpriteArrayT;
class ScreenView;
struct ViewRect;
struct MeshInstancesItem;
struct SpriteArrayItem;
struct IndexedQuadItem;
struct LayerDevice;

using EffectHolder = DX_ComPtr<ID3DXEffect>;
using TextureHolder = DX_ComPtr<IDirect3DTexture9>;

// The renderer interface, in slot order (the destructor first, Write second).
class QN_ABRender
{
public:
    virtual ~QN_ABRender() = default;
    virtual void Write(OutArchive& archive) const = 0;
    virtual void PushViewport(int width, int height, int picturePosition) = 0;
    virtual void PopViewport() = 0;
    virtual void DrawIndexedWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) = 0;
    virtual void DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect) = 0;
    virtual void DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                                 int count) = 0;
    virtual void DrawIndexedColoredWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) = 0;
    virtual void DrawMeshInstances(const MeshInstancesItem& item) = 0;
    virtual void DrawSpriteArray(const SpriteArrayItem& item) = 0;
    virtual void DrawTwoSidedMeshes(const MeshInstancesItem& item) = 0;
    virtual void DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int furtherValue) = 0;
    virtual TextureHolder& GetSourceTextureHolder() = 0;
    // Null while no background quad exists (before LoadBackground, or without a device).
    virtual ImageQuad* GetBackgroundQuad() = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual void LoadBackground() = 0;
    virtual void RestoreDeviceObjects() = 0;
    virtual void ReleaseDeviceObjects() = 0;
    virtual void DrawBorders(bool skip) = 0;
    virtual void DrawBackground(bool keep) = 0;
    virtual void AdvanceCamera(float seconds) = 0;
    virtual void SetViewQuad(const ScreenQuad& quad) = 0;
    virtual void SetPicturePosition(int mode) = 0;
    virtual int ReservedA(int, int, int) { return 0; }
    virtual int ReservedB() { return 0; }
    virtual bool ReservedC() { return false; }
    virtual bool ReservedD() { return true; }
    virtual bool IsCameraOn() const = 0;
    virtual void DrawColorQuad(const QuadBuffer* quad) = 0;
    virtual void DrawScreenQuad(const ImageQuad& quad) = 0;
    virtual void DrawObjects(const std::vector<QN_SafePtr<QVI_RenderObj>>& objects, int passes) = 0;
    virtual bool CollectRects(std::vector<ViewRect>& rects) = 0;
    virtual void PushRenderTarget() = 0;
    virtual TextureHolder GetRenderTarget() = 0;
    virtual TextureHolder PopRenderTarget(bool clear) = 0;
    virtual bool SetCameraOn(bool on) = 0;
    virtual bool NeedsRenderTarget() const = 0;
    virtual void ReloadBackground() = 0;
};

class QN_2D_Light : public QN_ABRender, public QN_IOF_Item
{
public:
    static constexpr int kVersion = 3;
    // The default background: the built-in picture 5 of the authoring tool's module.
    static constexpr int kDefaultPictureId = 5;

    QN_2D_Light();
    ~QN_2D_Light() override;
    QN_2D_Light(const QN_2D_Light&) = delete;
    QN_2D_Light& operator=(const QN_2D_Light&) = delete;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the background link from version 2, the camera from
    // version 3. False when the stream fails.
    bool Read(InArchive& archive, int version);

    void PushViewport(int width, int height, int picturePosition) override;
    void PopViewport() override;
    void DrawIndexedWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) override;
    void DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect) override;
    void DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                         int count) override;
    void DrawIndexedColoredWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) override;
    void DrawMeshInstances(const MeshInstancesItem& item) override;
    void DrawSpriteArray(const SpriteArrayItem& item) override;
    void DrawTwoSidedMeshes(const MeshInstancesItem& item) override;
    void DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int furtherValue) override;
    TextureHolder& GetSourceTextureHolder() override;
    ImageQuad* GetBackgroundQuad() override;
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    void ReleaseDeviceObjects() override;
    void DrawBorders(bool skip) override;
    void DrawBackground(bool keep) override;
    void AdvanceCamera(float seconds) override;
    void SetViewQuad(const ScreenQuad& quad) override;
    void SetPicturePosition(int mode) override;
    bool IsCameraOn() const override;
    void DrawColorQuad(const QuadBuffer* quad) override;
    void DrawScreenQuad(const ImageQuad& quad) override;
    void DrawObjects(const std::vector<QN_SafePtr<QVI_RenderObj>>& objects, int passes) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    void PushRenderTarget() override;
    TextureHolder GetRenderTarget() override;
    TextureHolder PopRenderTarget(bool clear) override;
    bool SetCameraOn(bool on) override;
    bool NeedsRenderTarget() const override { return false; }
    void ReloadBackground() override;

    // Publishes where the whole picture lies when fitted into the view quad: the current
    // document's layer frame, which scene objects read to place themselves over the picture.
    void PublishLayerView() const;
    // Whether a render-target pass is bound (the push found a target).
    bool TargetPushed() const { return m_targetPushed; }
    // The bytes the layer's render targets take now (0 without targets).
    uint64_t RenderTargetBytes() const;
    // Takes the other layer's render-target pair, giving it this layer's (normally none): at a
    // slide change the incoming slide keeps the outgoing one's targets when their size and
    // format are those it would make, so the change allocates nothing.
    void TakeRenderTargets(QN_2D_Light& other);

    QN_ImageFileLink& BackgroundLink() { return m_backgroundLink; }
    const QN_ImageFileLink& BackgroundLink() const { return m_backgroundLink; }
    QNM_Camera& Camera() { return m_camera; }
    const QNM_Camera& Camera() const { return m_camera; }
    const ScreenQuad& ViewQuad() const { return m_viewQuad; }
    int PicturePosition() const { return m_picturePosition; }
    bool Nested() const { return m_nested; }

protected:
    // The camera applies the view quad for the background picture with the given position.
    void ApplyView(const ScreenQuad& quad, int picturePosition, bool nested);
    // The view a push saves, and the pop that makes it current again (quad, nesting and
    // picture position as they were at the push).
    SavedView CurrentView() const;
    void RestoreView(const SavedView& saved);
    // What every layer kind answers to CollectRects: the current view's whole rectangle is
    // appended, and true.
    static bool CollectWholeView(std::vector<ViewRect>& rects);
    // The background quad takes the link's picture from the current document.
    void LoadPicture();
    // The render-target pair at the largest multiple of the back buffer the device makes.
    void CreateRenderTarget();
    // The texture objects read next (a kind's captured slide).
    void SetSource(TextureHolder texture) { m_source = std::move(texture); }

private:
    static void OnBackgroundChanged(QN_2D_Light* layer);
    void AttachImageListener();
    // The device half (the background quad, the source texture, the render-target pair).
    // BeginTargetPass binds the pair's current texture and answers its size; false, and nothing
    // bound, without a pair (no device, or no size could be made).
    bool BeginTargetPass(SurfaceSize& size);
    TextureHolder EndTargetPass(bool clear);
    TextureHolder SwapTarget();
    // Source texture := the background picture's texture.
    void UseBackgroundAsSource();
    // The sizes of render target 0 and the back buffer, for the camera.
    void CurrentSurfaces(SurfaceSize& renderTarget, SurfaceSize& backBuffer) const;
    // The device's world, view and projection := those of the view's projection object, as
    // every update of the projection leaves them for the objects that draw through the fixed
    // function path (nothing without a device).
    static void ApplyDeviceTransforms(const ScreenView& view);
    uint32_t PictureWidth() const;
    uint32_t PictureHeight() const;

    QN_ImageFileLink m_backgroundLink;
    QNM_Camera m_camera;
    struct LayerDeviceDeleter
    {
        void operator()(LayerDevice* device) const;
    };
    std::unique_ptr<LayerDevice, LayerDeviceDeleter> m_device;
    TextureHolder m_source;
    int m_picturePosition = kPictureFit;
    bool m_targetPushed = false;
    ControlList<QN_2D_Light> m_listeners{this};
    ScreenQuad m_viewQuad;
    bool m_nested = false;
};

// Where a picture fitted into the view quad lies on a back buffer of the given size. A view or
// picture without area publishes zero scales and an empty placement.
LayerFrame FitLayerFrame(const ScreenQuad& viewQuad, uint32_t pictureWidth, uint32_t pictureHeight,
                         uint32_t backBufferWidth, uint32_t backBufferHeight);
// An untransformed coloured quad (XYZ | DIFFUSE) with alpha blending, colour and alpha from
// the vertices; stage 0 takes them from its texture again afterwards and blending stays on. The
// lake's tint and haze draw through it (Windows build only).
void DrawColorQuadXYZ(const QuadBuffer& quad);

// The parallax factor of an object at the given depth: 100 / depth - 1 (no offset at 100). A
// depth of 0 gives no offset rather than an infinite one.
float ParallaxFactor(unsigned int depth);
