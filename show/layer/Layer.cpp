/*
 * Keeps a layer's view, camera and record, and runs the order in which its objects are drawn. A
 * view change goes through ApplyView, where the camera updates the current screen view and the
 * device then takes over its matrices. Viewport and render-target pushes save the view on one
 * shared stack, so they must be popped in reverse order. DrawObjects walks the objects and hands
 * those that need it the picture drawn so far as their source texture.
 */
#include "show/layer/Layer.h"
#include "show/layer/ObjectDrawObserver.h"

#include "document/archive/Archive.h"
#include "document/resources/DocumentSlot.h"
#include "document/archive/ClassFactory.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "show/scene/CurrentUnit.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_2D_Light";
constexpr int kLinkVersion = 2;
constexpr int kCameraVersion = 3;

const bool g_layerRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_2D_Light, QN_2D_Light>>(GetLayerClassRegistry(),
                                                                           kClassName);

ScreenQuad RectQuad(float width, float height)
{
    ScreenQuad quad;
    quad.SetRect(0.0f, 0.0f, width, height);
    return quad;
}

int TruncatedExtent(float extent)
{
    // Converting NaN or infinity to int is undefined, so both count as no extent. 639.9 becomes
    // 639; a negative extent stays negative and FitLayerFrame turns it down.
    return std::isfinite(extent) ? static_cast<int>(extent) : 0;
}

// Not owned: whoever sets an observer must keep it alive until another one or null is set.
ObjectDrawObserver* g_drawObserver = nullptr;
} // namespace

ObjectDrawObserver* ObjectDrawObserver::Get()
{
    return g_drawObserver;
}

void ObjectDrawObserver::Set(ObjectDrawObserver* observer)
{
    g_drawObserver = observer;
}

LayerFrame FitLayerFrame(const ScreenQuad& viewQuad, uint32_t pictureWidth, uint32_t pictureHeight,
                         uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    LayerFrame frame;
    frame.pictureWidth = static_cast<int32_t>(pictureWidth);
    frame.pictureHeight = static_cast<int32_t>(pictureHeight);
    const int viewWidth =
        TruncatedExtent(viewQuad.vertices[kTopRight].x - viewQuad.vertices[kBottomLeft].x);
    const int viewHeight =
        TruncatedExtent(viewQuad.vertices[kBottomRight].y - viewQuad.vertices[kTopLeft].y);
    if (viewWidth <= 0 || viewHeight <= 0 || pictureWidth == 0 || pictureHeight == 0)
        return frame;
    const float w = static_cast<float>(viewWidth);
    const float h = static_cast<float>(viewHeight);
    const float aspect = static_cast<float>(pictureHeight) / static_cast<float>(pictureWidth);
    float left = 0.0f, top = 0.0f, fittedWidth = w, fittedHeight = w * aspect;
    // A picture relatively taller than the view fills the height and is centred sideways;
    // otherwise it fills the width and is centred vertically. A 1600 x 900 picture in an 800 x 600
    // view has aspect 0.5625 against 0.75, so it becomes 800 x 450 with top at 75. On a 1600 x
    // 1200 back buffer both scales are 2 and it spans y 150 to 1050.
    if (aspect > h / w)
    {
        fittedHeight = h;
        fittedWidth = h / aspect;
        left = (w - fittedWidth) * 0.5f;
    }
    else
        top = (h - fittedHeight) * 0.5f;
    const float sx = static_cast<float>(backBufferWidth) / w;
    const float sy = static_cast<float>(backBufferHeight) / h;
    frame.horizontalScale = sx;
    frame.verticalScale = sy;
    const float x0 = left * sx, x1 = (left + fittedWidth) * sx;
    const float y0 = top * sy, y1 = (top + fittedHeight) * sy;
    // Bottom left, top left, bottom right, top right, with y growing downwards.
    const float corners[4][2] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i)
    {
        frame.placement[i].x = corners[i][0];
        frame.placement[i].y = corners[i][1];
    }
    return frame;
}

float ParallaxFactor(unsigned int depth)
{
    // Depth 50 gives 1, depth 200 gives -0.5: nearer and farther objects shift in opposite
    // directions.
    return depth == 0 ? 0.0f : 100.0f / static_cast<float>(depth) - 1.0f;
}

QN_2D_Light::QN_2D_Light() : m_backgroundLink(QN_FileLink3(kDefaultPictureId, kBuiltInModule))
{
    AttachImageListener();
}

// The listeners leave the link before it goes; the device objects before the camera.
QN_2D_Light::~QN_2D_Light()
{
    m_listeners.DeleteControls();
}

void QN_2D_Light::AttachImageListener()
{
    m_listeners.BindCallback(m_backgroundLink, &QN_2D_Light::OnBackgroundChanged);
}

void QN_2D_Light::OnBackgroundChanged(QN_2D_Light* layer)
{
    layer->ReloadBackground();
}

void QN_2D_Light::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFileLink(archive, m_backgroundLink);
    m_camera.Write(archive);
}

bool QN_2D_Light::Read(InArchive& archive, int version)
{
    // An older record lacks the later parts: below version 2 the link keeps its present value,
    // below version 3 the camera does.
    if (version >= kLinkVersion && !ReadFileLink(archive, m_backgroundLink))
        return false;
    if (version >= kCameraVersion)
    {
        const auto camera = ReadCamera(archive);
        if (!camera)
            return archive->Fail();
        // Assigned only after a complete read, so a failed one leaves the camera as it was.
        m_camera = *camera;
    }
    return !archive.Failed();
}

void QN_2D_Light::ApplyView(const ScreenQuad& quad, int picturePosition, bool nested)
{
    ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return;
    ViewQuadDesc desc;
    desc.quad = quad;
    desc.pictureWidth = PictureWidth();
    desc.pictureHeight = PictureHeight();
    desc.picturePosition = picturePosition;
    desc.keepQuad = nested;
    CurrentSurfaces(desc.renderTarget, desc.backBuffer);
    // The camera comes first, since the device matrices are taken from the view it has just
    // updated.
    m_camera.ApplyView(*view, desc);
    ApplyDeviceTransforms(*view);
}

void QN_2D_Light::PublishLayerView() const
{
    // Without a current document there is no frame to publish to.
    if (!GetCurrentDocument())
        return;
    const CurrentUnitContext& unit = GetCurrentUnit();
    GetCurrentLayerFrame() = FitLayerFrame(m_viewQuad, PictureWidth(), PictureHeight(),
                                           unit.backBufferWidth, unit.backBufferHeight);
}

void QN_2D_Light::SetViewQuad(const ScreenQuad& quad)
{
    // While a viewport is pushed the given quad is ignored and the pushed rectangle is applied
    // again.
    if (!m_nested)
        m_viewQuad = quad;
    const ScreenView* view = CurrentViewSlot::Get();
    ApplyView(m_viewQuad, view ? view->PicturePositionMode() : m_picturePosition, m_nested);
    PublishLayerView();
}

void QN_2D_Light::SetPicturePosition(int mode)
{
    m_picturePosition = mode;
    ApplyView(m_viewQuad, mode, false);
    // The qualified call stays in this class even when a derived kind overrides SetViewQuad. It
    // applies the view once more and publishes the layer frame, which ApplyView alone does not do.
    QN_2D_Light::SetViewQuad(m_viewQuad);
}

void QN_2D_Light::AdvanceCamera(float seconds)
{
    if (ScreenView* view = CurrentViewSlot::Get())
        m_camera.Advance(*view, seconds);
}

bool QN_2D_Light::SetCameraOn(bool on)
{
    // The former state is answered, so a caller can put it back later. The motion is reset even
    // when the state does not change.
    const bool wasOn = m_camera.on.value == 1;
    m_camera.on.value = on ? 1 : 0;
    m_camera.ResetMotion();
    const ScreenView* view = CurrentViewSlot::Get();
    ApplyView(m_viewQuad, view ? view->PicturePositionMode() : m_picturePosition, false);
    return wasOn;
}

bool QN_2D_Light::IsCameraOn() const
{
    return m_camera.on.value == 1;
}

void QN_2D_Light::ReloadBackground()
{
    // The picture must be loaded first: the camera's extents and the view both take its new size.
    LoadPicture();
    m_camera.SetFixedExtents(PictureWidth(), PictureHeight());
    SetViewQuad(m_viewQuad);
}

SavedView QN_2D_Light::CurrentView() const
{
    const ScreenView* view = CurrentViewSlot::Get();
    return {m_viewQuad, m_nested, view ? view->PicturePositionMode() : m_picturePosition};
}

void QN_2D_Light::RestoreView(const SavedView& saved)
{
    m_viewQuad = saved.quad;
    m_nested = saved.nested;
    ApplyView(m_viewQuad, saved.picturePosition, m_nested);
}

void QN_2D_Light::PushViewport(int width, int height, int picturePosition)
{
    // The view is saved before the quad and the nesting flag change, as the pop brings back
    // exactly these values.
    GetViewportStack().Push(CurrentView());
    m_nested = true;
    m_viewQuad = RectQuad(static_cast<float>(width), static_cast<float>(height));
    ApplyView(m_viewQuad, picturePosition, true);
}

void QN_2D_Light::PopViewport()
{
    // A pop on an empty stack changes nothing.
    if (const auto saved = GetViewportStack().Pop())
        RestoreView(*saved);
}

void QN_2D_Light::PushRenderTarget()
{
    const SavedView saved = CurrentView();
    SurfaceSize target;
    // Only one target pass can be open per layer. The view is pushed after the pass has begun, so
    // a refused push leaves nothing on the stack.
    if (m_targetPushed || !BeginTargetPass(target))
        return;
    m_targetPushed = true;
    GetViewportStack().Push(saved);
    m_viewQuad = RectQuad(static_cast<float>(target.width), static_cast<float>(target.height));
    ApplyView(m_viewQuad, kPictureExact, false);
}

TextureHolder QN_2D_Light::GetRenderTarget()
{
    return m_targetPushed ? SwapTarget() : TextureHolder();
}

TextureHolder QN_2D_Light::PopRenderTarget(bool clear)
{
    if (!m_targetPushed)
        return {};
    m_targetPushed = false;
    // The pass ends before the view returns, because ApplyView reads the size of the render target
    // bound at that moment.
    TextureHolder drawn = EndTargetPass(clear);
    if (const auto saved = GetViewportStack().Pop())
        RestoreView(*saved);
    return drawn;
}

void QN_2D_Light::DrawObjects(const std::vector<QN_SafePtr<QVI_RenderObj>>& objects, int passes)
{
    UseBackgroundAsSource();
    ScreenView* view = CurrentViewSlot::Get();
    // From the last object to the first, so the first in the list ends up on top.
    for (auto entry = objects.rbegin(); entry != objects.rend(); ++entry)
    {
        QVI_RenderObj& object = **entry;
        // Held in a local so that both calls reach the same observer even if a draw sets another.
        ObjectDrawObserver* observer = g_drawObserver;
        if (observer)
            observer->BeforeObject(object);
        if (object.NeedsBackground())
        {
            // Each object that needs the background uses up one pass, even a disabled one, as the
            // count comes before the Enabled test. With passes 2, the first such object gets the
            // swapped target (1 left); the second gets the popped one (0 left), and it and all
            // later objects draw outside the target pass.
            --passes;
            SetSource(passes > 0 ? GetRenderTarget() : PopRenderTarget(false));
        }
        if (object.Enabled())
        {
            const auto* owner = dynamic_cast<const QN_ABObj*>(&object);
            const unsigned int depth =
                owner ? owner->Owned()->depth.value : QN_ABObj_Constructor::kDefaultDepth;
            if (view)
                view->SetParallaxFactor(ParallaxFactor(depth));
            object.Draw(*this);
        }
        // Puts the plain background back, so that the next object does not read the captured
        // picture.
        UseBackgroundAsSource();
        if (observer)
            observer->AfterObject(object);
    }
}

bool QN_2D_Light::CollectRects(std::vector<ViewRect>&)
{
    return false;
}

bool QN_2D_Light::CollectWholeView(std::vector<ViewRect>& rects)
{
    // Without a current view the rectangle is appended with its default values.
    ViewRect whole;
    if (const ScreenView* view = CurrentViewSlot::Get())
    {
        whole.width = view->ViewQuadWidth();
        whole.height = view->ViewQuadHeight();
    }
    rects.push_back(whole);
    return true;
}
