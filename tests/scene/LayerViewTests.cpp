// What the layer leaves in the screen view and on the device: a viewport pushed and popped
// inside a render-target pass or inside another viewport gives back the view it found, and
// every update of the projection leaves its world, view and projection on the device.
#include "tests/scene/SceneTestSupport.h"
#include "tests/showcore/MatrixChecks.h"

#include "show/layer/Layer.h"
#include "show/view/PictureRect.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

#include <string>

using namespace scene_test;

namespace
{
constexpr UINT kWidth = 64, kHeight = 48;
constexpr uint32_t kRed = 0xff0000;

D3DXMATRIX DeviceTransform(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE which)
{
    D3DXMATRIX m;
    device->GetTransform(which, &m);
    return m;
}

// Everything a pop must give back: the layer's view quad and nesting, the screen view's
// matrices and picture position, the projection object's placement and zoom, and the
// transforms the device holds.
struct ViewState
{
    ScreenQuad quad;
    bool nested = false;
    int picturePosition = 0;
    D3DXMATRIX projection, view, zoom, placement;
    float pixelsPerUnitX = 0, pixelsPerUnitY = 0;
    D3DXMATRIX deviceWorld, deviceView, deviceProjection;
};

testing::AssertionResult SameView(const ViewState& a, const ViewState& b)
{
    for (int i = 0; i < ScreenQuad::kVertexCount; ++i)
    {
        if (a.quad.vertices[i].x != b.quad.vertices[i].x ||
            a.quad.vertices[i].y != b.quad.vertices[i].y)
            return testing::AssertionFailure() << "view quad corner " << i << " differs";
    }
    if (a.nested != b.nested)
        return testing::AssertionFailure() << "nested is " << a.nested << ", was " << b.nested;
    if (a.picturePosition != b.picturePosition)
        return testing::AssertionFailure()
               << "picture position " << a.picturePosition << ", was " << b.picturePosition;
    if (a.pixelsPerUnitX != b.pixelsPerUnitX || a.pixelsPerUnitY != b.pixelsPerUnitY)
        return testing::AssertionFailure() << "pixels per unit differ";
    const struct
    {
        const char* name;
        const D3DXMATRIX& now;
        const D3DXMATRIX& was;
    } matrices[] = {
        {"screen projection", a.projection, b.projection},
        {"screen view", a.view, b.view},
        {"zoom", a.zoom, b.zoom},
        {"placement", a.placement, b.placement},
        {"device world", a.deviceWorld, b.deviceWorld},
        {"device view", a.deviceView, b.deviceView},
        {"device projection", a.deviceProjection, b.deviceProjection},
    };
    for (const auto& m : matrices)
    {
        const testing::AssertionResult same = MatrixNear(m.now, m.was, 1e-6f);
        if (!same)
            return testing::AssertionFailure() << m.name << ": " << same.message();
    }
    return testing::AssertionSuccess();
}

// The expected transforms, written out from their definitions: the left-handed look-at from
// (0, 0, -1) to the origin is a move of 1 along z; the orthographic projection maps x from 0 to
// w onto -1 to 1, y from h to 0 onto -1 to 1 and z from -5000 to 5000 onto 0 to 1.
D3DXMATRIX FrontView()
{
    return MakeTranslation(0.0f, 0.0f, 1.0f);
}

D3DXMATRIX OrthoOver(float w, float h)
{
    D3DXMATRIX m = MakeIdentity();
    m._11 = 2.0f / w;
    m._22 = -2.0f / h;
    m._33 = 1.0f / 10000.0f;
    m._41 = -1.0f;
    m._42 = 1.0f;
    m._43 = 0.5f;
    return m;
}

class LayerView : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        MakeUnitCurrent(m_device.Device(), m_view);
        // A 2:1 picture filled into the 4:3 back buffer: the fill differs from every position
        // the pushes below use, so a pop that restores the wrong one shows.
        ASSERT_EQ(
            LoadAndBuild(SolidDocument({{128, 64, kRed, 1, 10, 1}}), kPictureFill, m_document),
            S_OK);
        m_document.show->Update(0.0f);
        m_layer = m_document.show->CurrentSlide()->Layer();
    }

    IDirect3DDevice9* device() const { return m_device.Device(); }

    ViewState Now() const
    {
        ViewState state;
        state.quad = m_layer->ViewQuad();
        state.nested = m_layer->Nested();
        state.picturePosition = m_view.PicturePositionMode();
        state.projection = m_view.Projection();
        state.view = m_view.View();
        const ProjectionState& projection = m_view.ProjectionObject();
        state.zoom = projection.Zoom();
        state.placement = projection.Placement();
        state.pixelsPerUnitX = projection.PixelsPerUnitX();
        state.pixelsPerUnitY = projection.PixelsPerUnitY();
        state.deviceWorld = DeviceTransform(device(), D3DTS_WORLD);
        state.deviceView = DeviceTransform(device(), D3DTS_VIEW);
        state.deviceProjection = DeviceTransform(device(), D3DTS_PROJECTION);
        return state;
    }

    // The background drawn through the current view into render target 0, read back. The
    // draw sets the device's transforms from the screen view; the next update sets them again.
    std::vector<uint32_t> DrawnBackground()
    {
        if (SUCCEEDED(device()->BeginScene()))
        {
            m_layer->DrawBackground(false);
            device()->EndScene();
        }
        return ReadFrame(m_device).pixels;
    }

    void ExpectNewQuadsAreTaken()
    {
        ScreenQuad smaller;
        smaller.SetRect(0, 0, 32, 24);
        m_layer->SetViewQuad(smaller);
        EXPECT_FLOAT_EQ(m_layer->ViewQuad().Width(), 32.0f)
            << "after the last pop the layer still keeps a pushed view quad";
    }

    TestDevice m_device{kWidth, kHeight};
    ScreenView m_view;
    LoadedDocument m_document;
    QN_2D_Light* m_layer = nullptr;
};
} // namespace

TEST_F(LayerView, AViewportInsideARenderTargetPassGivesThePassItsViewBack)
{
    const ViewState outside = Now();
    m_layer->PushRenderTarget();
    ASSERT_TRUE(m_layer->TargetPushed()) << "the slide has no render target to push";
    const ViewState pass = Now();
    const std::vector<uint32_t> drawn = DrawnBackground();
    ASSERT_FALSE(drawn.empty());

    m_layer->PushViewport(16, 8, kPictureStretch);
    ASSERT_FALSE(SameView(Now(), pass)) << "the pushed viewport changed nothing";
    m_layer->PopViewport();
    EXPECT_TRUE(SameView(Now(), pass)) << "the viewport's pop left the pass another view";
    EXPECT_EQ(DrawnBackground(), drawn) << "the pass draws otherwise after the viewport";

    m_layer->PopRenderTarget(false);
    EXPECT_TRUE(SameView(Now(), outside)) << "the pass's pop left another view";
    ExpectNewQuadsAreTaken();
}

TEST_F(LayerView, AViewportInsideAnotherGivesTheOuterViewportBack)
{
    const ViewState outside = Now();
    const std::vector<uint32_t> drawnOutside = DrawnBackground();
    m_layer->PushViewport(32, 16, kPictureFit);
    const ViewState outer = Now();
    const std::vector<uint32_t> drawnOuter = DrawnBackground();

    m_layer->PushViewport(8, 8, kPictureStretch);
    ASSERT_FALSE(SameView(Now(), outer)) << "the inner viewport changed nothing";
    m_layer->PopViewport();
    EXPECT_TRUE(SameView(Now(), outer)) << "the inner pop left the outer viewport another view";
    EXPECT_EQ(DrawnBackground(), drawnOuter);

    m_layer->PopViewport();
    EXPECT_TRUE(SameView(Now(), outside)) << "the outer pop did not give the slide's view back";
    EXPECT_EQ(DrawnBackground(), drawnOutside);
    ExpectNewQuadsAreTaken();
}

TEST_F(LayerView, EveryProjectionUpdateLeavesItsTransformsOnTheDevice)
{
    const D3DXMATRIX stale = MakeScaling(7.0f, 7.0f, 7.0f);
    const auto makeStale = [&] {
        for (const D3DTRANSFORMSTATETYPE which : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
            device()->SetTransform(which, &stale);
    };
    const auto expectOnDevice = [&](const std::string& what, float width, float height) {
        EXPECT_TRUE(MatrixNear(DeviceTransform(device(), D3DTS_WORLD), MakeIdentity())) << what;
        EXPECT_TRUE(MatrixNear(DeviceTransform(device(), D3DTS_VIEW), FrontView())) << what;
        const D3DXMATRIX projection = DeviceTransform(device(), D3DTS_PROJECTION);
        EXPECT_TRUE(MatrixNear(projection, OrthoOver(width, height), 1e-6f)) << what;
        EXPECT_TRUE(MatrixNear(projection, m_view.ProjectionObject().Projection(), 0.0f))
            << what << ": not the projection object's own";
    };
    const struct
    {
        std::string camera;
        int mode;
    } cameras[] = {{"camera off", QNM_Camera::kModeOff},
                   {"drifting camera", QNM_Camera::kModeDrift}};
    for (const auto& c : cameras)
    {
        m_layer->Camera().mode.value = c.mode;
        makeStale();
        m_layer->SetCameraOn(true);
        expectOnDevice(c.camera + ", switched on", kWidth, kHeight);
        for (float t = 0.0f; t < 3.0f; t += 0.25f)
            m_layer->AdvanceCamera(t);
        ASSERT_EQ(m_view.CameraOn(), c.mode != QNM_Camera::kModeOff) << c.camera;

        ScreenQuad backBuffer;
        backBuffer.SetRect(0, 0, kWidth, kHeight);
        makeStale();
        m_layer->SetViewQuad(backBuffer);
        expectOnDevice(c.camera + ", the slide's view quad", kWidth, kHeight);
        makeStale();
        m_layer->PushViewport(40, 20, kPictureFit);
        expectOnDevice(c.camera + ", a pushed viewport", 40, 20);
        makeStale();
        m_layer->PopViewport();
        expectOnDevice(c.camera + ", the viewport popped", kWidth, kHeight);
    }
}
