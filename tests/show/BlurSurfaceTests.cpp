// The blur surface on a device with the compiled blur effect: a one-pixel line captured into
// the first target comes back spread over its neighbours; sizes follow the quality; without
// targets nothing is bound or pushed.
#include "document/resources/DocumentSlot.h"
#include "document/device/CurrentDevice.h"
#include "show/blur/BlurSurface.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"
#include "tests/device/TestDevice.h"
#include "tests/show/ShowTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr UINT kSource = 64;
// The line sits in the middle of the 64 rows, so the rows 12 above and 12 below it that the test
// reads, 20 and 44, are still inside the target.
constexpr UINT kLine = 32;

// The part of the layer the blur draws through: pushed views placed by the screen view, and a
// background quad at the picture's pixel size drawn through an effect.
class BlurRenderer
{
public:
    explicit BlurRenderer(UINT pictureSide)
    {
        // The quad gets a size but no picture. FitToImage comes last because the quad has to match
        // the size written just before it.
        m_background.Reset();
        m_background.loaded.width = m_background.loaded.height = pictureSide;
        m_background.FitToImage();
    }

    // Rebuilds the view at each push from the size the caller passes and from the render target
    // and back buffer sizes asked for at that moment, so a push made after a change of target is
    // not placed by the old one.
    void PushViewport(int width, int height, int position)
    {
        ++pushes;
        ViewQuadDesc desc;
        desc.quad.SetRect(0, 0, static_cast<float>(width), static_cast<float>(height));
        desc.pictureWidth = desc.pictureHeight = m_background.loaded.width;
        desc.picturePosition = position;
        desc.keepQuad = true;
        desc.renderTarget = GetRenderTargetSize();
        desc.backBuffer = GetBackBufferSize();
        m_view.SetViewQuad(desc, static_cast<float>(desc.pictureWidth),
                           static_cast<float>(desc.pictureHeight));
    }
    // Lowers the counter only. The view keeps the values of the last push, which is enough for
    // tests that never draw after a pop.
    void PopViewport() { --pushes; }
    ImageQuad* GetBackgroundQuad() { return &m_background; }

    void DrawWithEffect(const QN_SimpleMesh& item, DX_ComPtr<ID3DXEffect>& effect)
    {
        // The transforms go to the device before the effect begins, so its passes run with the
        // matrices of the last pushed view.
        IDirect3DDevice9* device = GetCurrentDevice();
        SetViewTransforms(m_view);
        SetWorldTransform(m_view, item.world);
        device->SetFVF(kTexturedFvfXYZ);
        device->SetStreamSource(0, item.vertexBuffer.Get(), 0, sizeof(ScreenQuadVertex));
        device->BeginScene();
        UINT passes = 0;
        // With flags 0 the effect saves the device state it changes and puts it back in End, so
        // one draw does not leak state into the next.
        effect->Begin(&passes, 0);
        // The count starts at 0 and is filled in by Begin, so a Begin that fails leads to no
        // drawing instead of a loop over an unset number.
        for (UINT p = 0; p < passes; ++p)
        {
            effect->BeginPass(p);
            device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(item.primitiveType), 0,
                                  item.primitiveCount);
            effect->EndPass();
        }
        effect->End();
        device->EndScene();
        // Counts calls, not effect passes: an effect with several passes still adds one.
        ++draws;
    }

    // The balance of pushes and pops: 1 while a view is pushed, 0 once it is popped, and negative
    // if something pops without having pushed.
    int pushes = 0;
    int draws = 0;

private:
    ImageQuad m_background;
    ScreenView m_view;
};

class BlurSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the
        // device without checking it again.
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        SetCurrentDevice(m_device.Device());
        SetPlainState(m_device.Device());
    }
    // The fixture's device is destroyed after TearDown, so the global pointer is cleared while the
    // device still exists.
    void TearDown() override { SetCurrentDevice(nullptr); }

    TestDevice m_device{kSource, kSource};
};

// A null texture or a failed query gives a value-initialised size, so a missing target shows up as
// a failed comparison and not as a crash.
SurfaceSize TargetSize(const TexturePtr& target)
{
    D3DSURFACE_DESC desc = {};
    if (!target || FAILED(target->GetLevelDesc(0, &desc)))
        return {};
    return {desc.Width, desc.Height};
}

// D3DCOLOR is laid out as ARGB, with red in bits 16 to 23. The line is white, so one channel is
// enough to measure its brightness, from 0 to 255.
int Red(D3DCOLOR colour)
{
    return static_cast<int>((colour >> 16) & 0xff);
}
} // namespace

TEST_F(BlurSurfaceTest, BlurOfAOnePixelLineSpreadsIt)
{
    QVI_BlurSurface blur;
    blur.effect = LoadBlurEffect(m_device.Device());
    ASSERT_TRUE(blur.effect) << "the build's compiled blur effect " << QUORRIX_EFFECT_BLUR;
    // The source size has to be known before CreateTargets, which sizes the targets from it.
    blur.sourceWidth = blur.sourceHeight = kSource;
    ASSERT_EQ(blur.CreateTargets(), S_OK);

    BlurRenderer renderer(kSource);
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    // GetRenderTarget adds a reference, so this surface stays alive and its address can be
    // compared after the blur has switched targets.
    m_device.Device()->GetRenderTarget(0, &backBuffer);
    blur.BeginCapture(renderer);
    EXPECT_EQ(renderer.pushes, 1) << "the capture draws in the blur target's view";
    // The right and bottom edges of a D3DRECT are exclusive: y from 32 to 33 is one row, x from 0
    // to 64 the full width.
    const D3DRECT line = {0, kLine, static_cast<LONG>(kSource), kLine + 1};
    // Clear acts on whichever target is bound. It has to come between BeginCapture and Apply to
    // paint into the blur's first target and not into the back buffer.
    m_device.Device()->Clear(1, &line, D3DCLEAR_TARGET, 0xffffffff, 1.0f, 0);
    const TexturePtr result = blur.Apply(renderer, 0);
    EXPECT_EQ(renderer.draws, 2) << "no extra pairs: one vertical and one horizontal pass";
    EXPECT_EQ(renderer.pushes, 0) << "Apply pops the view it pushed";
    ASSERT_EQ(result.Get(), blur.Target(0).Get()) << "the result is in the first target";

    DX_ComPtr<IDirect3DSurface9> bound;
    m_device.Device()->GetRenderTarget(0, &bound);
    EXPECT_EQ(bound.Get(), backBuffer.Get()) << "the saved render target is bound again";

    const std::vector<D3DCOLOR> pixels = ReadTexture(m_device.Device(), result.Get());
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSource) * kSource);
    // Reads column 32 of row y. The line runs across the full width and this column is far from
    // both sides, so the values show the vertical spread.
    const auto at = [&](UINT y) { return Red(pixels[y * kSource + kSource / 2]); };
    EXPECT_LT(at(kLine), 250) << "the line itself loses brightness to its neighbours";
    EXPECT_GT(at(kLine), 20);
    EXPECT_GT(at(kLine - 1), 10) << "the row above receives part of the line";
    EXPECT_GT(at(kLine + 1), 10) << "the row below receives part of the line";
    EXPECT_GE(at(kLine), at(kLine + 2)) << "the profile falls off away from the line";
    EXPECT_EQ(at(kLine - 12), 0) << "far rows stay black";
    EXPECT_EQ(at(kLine + 12), 0) << "far rows stay black";
}

TEST_F(BlurSurfaceTest, TargetSizesFollowTheQuality)
{
    QVI_BlurSurface blur;
    // No CreateTargets call is needed in this test: changing the quality makes the targets by
    // itself.
    blur.quality.SetValue(50);
    EXPECT_EQ(TargetSize(blur.Target(0)).width, 1u)
        << "a quality change before the source size makes 1 x 1 targets";
    blur.sourceWidth = 1024;
    blur.sourceHeight = 768;
    // At quality 80 the targets keep 20 percent of each side, rounded down: 1024 gives 204.8 and
    // so 204, 768 gives 153.6 and so 153.
    blur.quality.SetValue(95);
    EXPECT_EQ(TargetSize(blur.Target(0)).width, 204u) << "95 counts as 80";
    EXPECT_EQ(TargetSize(blur.Target(1)).height, 153u);
    blur.ReleaseDeviceObjects();
    EXPECT_FALSE(blur.Target(0));
    blur.RestoreDeviceObjects();
    EXPECT_EQ(TargetSize(blur.Target(0)).width, 204u) << "a restore makes them again";

    // Unlike a quality change, which falls back to 1 x 1, a restore with no source size leaves the
    // targets empty.
    QVI_BlurSurface unsized;
    unsized.RestoreDeviceObjects();
    EXPECT_FALSE(unsized.Target(0)) << "restoring without a source size creates nothing";
}

TEST_F(BlurSurfaceTest, WithoutTargetsNothingIsBoundOrPushed)
{
    // CreateTargets is not called and the quality is not touched, so both targets stay null
    // throughout the test.
    QVI_BlurSurface blur;
    BlurRenderer renderer(kSource);
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    m_device.Device()->GetRenderTarget(0, &backBuffer);
    blur.BeginCapture(renderer);
    EXPECT_EQ(renderer.pushes, 0) << "no target: no view pushed";
    EXPECT_FALSE(blur.Capturing());
    // Two extra pairs are asked for, so any pass that ran in spite of the missing targets would
    // show in the draw count below.
    EXPECT_FALSE(blur.Apply(renderer, 2)) << "nothing to hand back";
    EXPECT_EQ(renderer.pushes, 0) << "Apply must not pop a view it never pushed";
    EXPECT_EQ(renderer.draws, 0);
    DX_ComPtr<IDirect3DSurface9> bound;
    m_device.Device()->GetRenderTarget(0, &bound);
    EXPECT_EQ(bound.Get(), backBuffer.Get());
}

TEST_F(BlurSurfaceTest, DeviceLossGoesThroughTheCurrentDocument)
{
    QVI_DocResManager document;
    // The surface registers with the current document in its constructor, so the document has to
    // be current before the surface is made.
    MakeCurrentDocument(&document);
    {
        // The inner block destroys the surface while the document is still alive, so that the
        // registry can be checked afterwards.
        QVI_BlurSurface blur;
        EXPECT_EQ(document.Registry().Size(), 1u) << "a blur surface registers when it is made";
        blur.sourceWidth = blur.sourceHeight = kSource;
        ASSERT_EQ(blur.CreateTargets(), S_OK);
        // Stands in for a lost device without losing one. Direct3D 9 refuses to reset a device
        // while default-pool resources exist, so both targets must go.
        document.Registry().ReleaseAll();
        EXPECT_FALSE(blur.Target(0)) << "the lost device releases the default-pool targets";
        EXPECT_FALSE(blur.Target(1));
        document.Registry().RestoreAll();
        EXPECT_EQ(TargetSize(blur.Target(1)).width, kSource) << "the reset restores them";
    }
    EXPECT_EQ(document.Registry().Size(), 0u) << "a destroyed surface leaves the registry";
    // The document is a local variable, so it must stop being current before it is destroyed.
    MakeCurrentDocument(nullptr);
}
