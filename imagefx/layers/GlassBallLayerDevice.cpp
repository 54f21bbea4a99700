// The glass-ball layer's device half: the generated textures (the hemisphere's V16U16 slopes,
// the A8 disc mask, the backdrop gradient), the overlay and stand pictures, the backdrop,
// scroll and bar quads, the ball's and the stand's vertices, and the composition of the border
// pass, all through the fixed-function stages.
#include "imagefx/layers/GlassBallLayer.h"
#include "imagefx/layers/LayerDeviceStates.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "show/quads/QuadBuffer.h"
#include "show/scene/CurrentUnit.h"

#include <algorithm>
#include <cstring>
#include <functional>

// Everything the layer holds on the device. LoadBallResources creates it on first use and refills
// it on later loads, so a member can be empty after a failed load and is checked before use. The
// scroll quads' textures are different: they are lent the render target for a frame's drawing.
struct GlassBallDevice
{
    TexturePtr bump, mask, gradient;
    TexturePtr overlayA, overlayB, stand;
    TextureRecord backdrop;
    ImageQuad backdropQuad;
    ImageQuad scroll[2];
    QuadBuffer bars[4];
    DX_ComPtr<IDirect3DVertexBuffer9> ball, standQuad;
};

namespace
{
// A position and two coordinate pairs, 3 + 2 + 2 = 7 floats or 28 bytes. GlassVertex must keep
// this layout, because DrawGlassQuad uses its size as the stride.
constexpr DWORD kFvfGlass = D3DFVF_XYZ | D3DFVF_TEX2;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// The entries 00, 01, 10 and 11, in the order RestoreDeviceObjects uploads them. They scale the
// bump map's slopes into shifts of the picture's coordinates: a slope of 0.5 along u moves the
// lookup by 0.5 * 0.2 = 0.1 of the picture's width, and the same slope along v by 0.125 of its
// height.
constexpr float kBumpMatrix[4] = {0.2f, 0.0f, 0.0f, 0.25f};

// A square of 512 units centred on the origin, in triangle strip order. v is 1 at y = -256, so the
// texture's last row lies along that edge. The second coordinate pair stays zero because stage 1
// generates its coordinates from the position.
const GlassVertex kBallVertices[4] = {
    {-256, -256, 0, 0, 1, 0, 0},
    {-256, 256, 0, 0, 0, 0, 0},
    {256, -256, 0, 1, 1, 0, 0},
    {256, 256, 0, 1, 0, 0, 0},
};
// The stand reaches up to y = -185.6 while the ball's square begins at -256, so the two overlap by
// about 70 units. The stand is drawn later and lies on top there.
const GlassVertex kStandVertices[4] = {
    {-230.4f, -372.19293f, 0, 0, 1, 0, 0},
    {-230.4f, -185.61412f, 0, 0, 0, 0, 0},
    {232.9f, -372.19293f, 0, 1, 1, 0, 0},
    {232.9f, -185.61412f, 0, 1, 0, 0, 0},
};

using RowWriter = std::function<void(uint8_t* row, uint32_t y)>;

// A one-level managed texture whose rows are written by the writer; none when it cannot be
// made (the passes then draw without it).
TexturePtr FilledTexture(IDirect3DDevice9* device, uint32_t side, D3DFORMAT format, UINT levels,
                         const RowWriter& write)
{
    TexturePtr texture;
    // A levels value of 0 asks for the full mip chain, 1 for a single level. Managed textures
    // survive a device reset, which is why ReleaseDeviceObjects leaves them alone.
    if (FAILED(D3DXCreateTexture(device, side, side, levels, 0, format, D3DPOOL_MANAGED, &texture)))
        return TexturePtr();
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return TexturePtr();
    // Rows lie Pitch bytes apart, which can be more than the texels need, so each row is addressed
    // separately instead of copying the whole block at once.
    for (uint32_t y = 0; y < side; ++y)
        write(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, y);
    texture->UnlockRect(0);
    return texture;
}

TexturePtr BumpTexture(IDirect3DDevice9* device)
{
    const std::vector<int16_t> texels = GlassBumpTexels();
    return FilledTexture(device, kGlassBumpSide, D3DFMT_V16U16, 1, [&](uint8_t* row, uint32_t y) {
        // A texel is two 16-bit slopes. Row y therefore starts at element y * side * 2 and is side
        // * 4 bytes long.
        std::memcpy(row, &texels[size_t(y) * kGlassBumpSide * 2], kGlassBumpSide * 4);
    });
}

TexturePtr MaskTexture(IDirect3DDevice9* device)
{
    const std::vector<uint8_t> texels = GlassMaskTexels();
    return FilledTexture(device, kGlassMaskSide, D3DFMT_A8, 1, [&](uint8_t* row, uint32_t y) {
        std::memcpy(row, &texels[size_t(y) * kGlassMaskSide], kGlassMaskSide);
    });
}

// Only the top level of the full chain is written.
TexturePtr GradientTexture(IDirect3DDevice9* device, COLORREF top, COLORREF bottom)
{
    // One colour per row: the fill below repeats it across the width, so the gradient runs only
    // from top to bottom.
    const std::vector<uint32_t> rows = GlassGradientRows(top, bottom);
    return FilledTexture(device, kGlassGradientSide, D3DFMT_A8R8G8B8, 0,
                         [&](uint8_t* row, uint32_t y) {
                             auto* texels = reinterpret_cast<uint32_t*>(row);
                             std::fill(texels, texels + kGlassGradientSide, rows[y]);
                         });
}

DX_ComPtr<IDirect3DVertexBuffer9> GlassQuad(IDirect3DDevice9* device,
                                            const GlassVertex (&vertices)[4])
{
    DX_ComPtr<IDirect3DVertexBuffer9> buffer;
    if (FAILED(device->CreateVertexBuffer(sizeof(vertices), D3DUSAGE_WRITEONLY, kFvfGlass,
                                          D3DPOOL_MANAGED, &buffer, nullptr)))
        return {};
    const HRESULT written =
        EditBufferElements<GlassVertex>(buffer.Get(), [&](GlassVertex* out, size_t count) {
            // Copies no more than the four vertices, even if the buffer reports room for more.
            std::copy(vertices, vertices + std::min<size_t>(count, 4), out);
            return S_OK;
        });
    // A buffer that could not be written is dropped, so the caller sees an empty pointer instead
    // of drawing undefined vertices.
    return SUCCEEDED(written) ? buffer : DX_ComPtr<IDirect3DVertexBuffer9>();
}

TexturePtr CurrentTexture(const QN_ImageFileLink& link)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->GetImage(link).CurrentFrameTexture() : TexturePtr();
}

void DrawGlassQuad(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer)
{
    if (!buffer)
        return;
    // A vertex shader left bound would bypass the transforms and generated coordinates these quads
    // depend on.
    device->SetVertexShader(nullptr);
    device->SetFVF(kFvfGlass);
    device->SetStreamSource(0, buffer, 0, sizeof(GlassVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void DrawScreenImage(IDirect3DDevice9* device, const ImageQuad& quad)
{
    if (!quad.vertexBuffer)
        return;
    device->SetTexture(0, quad.currentTexture.Get());
    // These vertices are already in screen pixels, so the ball's world, view and projection
    // matrices do not affect them.
    device->SetFVF(kTexturedFvfRHW);
    device->SetStreamSource(0, quad.vertexBuffer.Get(), 0, sizeof(TexturedVertexRHW));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void SetTransforms(IDirect3DDevice9* device, const BallTransforms& t)
{
    device->SetTransform(D3DTS_WORLD, &t.world);
    device->SetTransform(D3DTS_VIEW, &t.view);
    device->SetTransform(D3DTS_PROJECTION, &t.projection);
    device->SetTransform(D3DTS_TEXTURE1, &t.texture);
    SetStage(device, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // Stage 1 takes the vertex's camera-space position as its coordinates and runs it through the
    // texture matrix set above; COUNT2 passes on two of the results. A change to the view matrix
    // therefore also moves the picture inside the ball.
    SetStage(device, 1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
}

// Stage 1 reads its texture at the generated coordinates, or is off while it has none.
void StageOneShows(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture)
{
    device->SetTexture(1, texture);
    // With SELECTARG1 the texture's colour replaces what stage 0 made. The argument itself is set
    // to the texture in RestoreDeviceObjects.
    SetStage(device, 1, D3DTSS_COLOROP, texture ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
}

// What the slide's own draws expect of the stages when the next frame starts.
void RestoreSlideStates(IDirect3DDevice9* device)
{
    device->SetTexture(0, nullptr);
    StageOneShows(device, nullptr);
    SetStage(device, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // The plain index also clears the camera-space flag that SetTransforms put in the same state.
    SetStage(device, 1, D3DTSS_TEXCOORDINDEX, 1);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
} // namespace

// The header only declares GlassBallDevice, so the delete has to stand where the type is complete.
void QN_GlassBallLight::DeviceDeleter::operator()(GlassBallDevice* device) const
{
    delete device;
}

bool QN_GlassBallLight::LoadBallResources()
{
    if (!m_device)
        m_device.reset(new GlassBallDevice);
    GlassBallDevice& d = *m_device;
    IDirect3DDevice9* device = GetCurrentDevice();
    // Without a device the holder exists but stays unfilled, and LoadBackground stops on the false
    // result.
    if (!device)
        return false;
    d.overlayA = CurrentTexture(overlayA);
    d.overlayB = CurrentTexture(overlayB);
    d.stand = CurrentTexture(stand);
    d.bump = BumpTexture(device);
    // The two colours are baked into the texture, so a changed gradient colour shows only after
    // the next load.
    d.gradient = GradientTexture(device, gradientTop.value, gradientBottom.value);
    d.mask = MaskTexture(device);
    const CurrentUnitContext& unit = GetCurrentUnit();
    // The quads start at the size of the whole back buffer. WritePlacementQuads later moves the
    // backdrop and the bars, and DrawBorders rewrites the scroll quads before each use.
    ScreenQuad target;
    target.FillViewport(unit.backBufferWidth, unit.backBufferHeight);
    d.backdropQuad.SetScreenQuad(d.gradient, target);
    for (ImageQuad& scroll : d.scroll)
        scroll.SetScreenQuad(TexturePtr(), target);
    d.ball = GlassQuad(device, kBallVertices);
    if (!d.ball)
        return false;
    for (QuadBuffer& bar : d.bars)
        bar.MakeColorQuadRHW(target, kOpaqueBlack);
    d.standQuad = GlassQuad(device, kStandVertices);
    // The stand's buffer counts towards success even when standOn is 0.
    return static_cast<bool>(d.standQuad);
}

void QN_GlassBallLight::UseBackdropTexture()
{
    if (!m_device)
        return;
    GlassBallDevice& d = *m_device;
    // The quad holds its own reference to the texture, so this has to run again whenever the mode
    // or the loaded picture changes.
    d.backdropQuad.currentTexture =
        backdropMode.value == kPictureBackdrop ? d.backdrop.texture : d.gradient;
}

void QN_GlassBallLight::LoadBackdropPicture()
{
    if (!m_device)
        return;
    QN_DocResManager* manager = GetCurrentDocResManager();
    m_device->backdrop =
        manager ? manager->GetImage(backdropPicture).GetFirstTexture() : TextureRecord();
    SetBackdropSize(m_device->backdrop.width, m_device->backdrop.height);
    // ApplyBackdropMode ran before this picture was loaded, so the quad is pointed at the new
    // texture here.
    UseBackdropTexture();
}

void QN_GlassBallLight::WritePlacementQuads()
{
    // SetViewQuad can run before the first load or after a partly failed one, so the holder and
    // each buffer are checked.
    if (!m_device)
        return;
    GlassBallDevice& d = *m_device;
    if (d.backdropQuad.vertexBuffer)
        d.backdropQuad.WriteScreenQuadRHW(m_placement.backdrop);
    for (int i = 0; i < 4; ++i)
    {
        if (d.bars[i].vertexBuffer)
            d.bars[i].WriteColorQuadRHW(m_placement.bars[i]);
    }
}

void QN_GlassBallLight::RestoreDeviceObjects()
{
    // The base restores first, so that the states below are the ones left standing. DrawBorders
    // relies on them without setting them again.
    QN_2D_Light::RestoreDeviceObjects();
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    // Refraction can push a coordinate past the picture's edge; wrapping then reads from the
    // opposite side, so 1.05 reads as 0.05.
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    const D3DTEXTURESTAGESTATETYPE entries[4] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01,
                                                 D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11};
    for (int i = 0; i < 4; ++i)
        SetStage(device, 0, entries[i], FloatBits(kBumpMatrix[i]));
    SetStage(device, 0, D3DTSS_BUMPENVLSCALE, FloatBits(1.0f));
    SetStage(device, 0, D3DTSS_BUMPENVLOFFSET, FloatBits(0.0f));
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1 leaves alpha alone, so in the mask pass the blend still uses stage 0's mask alpha.
    SetStage(device, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void QN_GlassBallLight::ReleaseDeviceObjects()
{
    QN_2D_Light::ReleaseDeviceObjects();
    if (!m_device)
        return;
    // These may still hold the render target from the last frame, and a device cannot be reset
    // while such a texture is referenced.
    for (ImageQuad& scroll : m_device->scroll)
        scroll.currentTexture.Reset();
}

void QN_GlassBallLight::DrawBackground(bool)
{
    QN_2D_Light::DrawBackground(false);
}

// The composition over the captured slide: the scroll, the backdrop, the refracted picture in
// the ball, the overlays, the backdrop again around the disc, the stand and the bars.
void QN_GlassBallLight::DrawBorders(bool)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !m_device)
        return;
    GlassBallDevice& d = *m_device;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The modes for which AdvanceCamera computes m_scrollFraction. The swing needs no step here,
    // since it reaches the ball through TransformInput.
    if (animationMode.value == 1 || animationMode.value == 2)
    {
        const TextureHolder drawn = GetRenderTarget();
        D3DSURFACE_DESC desc = {};
        if (drawn && SUCCEEDED(drawn->GetLevelDesc(0, &desc)))
        {
            ScreenQuad quads[2];
            GlassScrollQuads(m_scrollFraction, float(desc.Width), float(desc.Height), quads[0],
                             quads[1]);
            for (int i = 0; i < 2; ++i)
            {
                d.scroll[i].WriteScreenQuadRHW(quads[i]);
                d.scroll[i].currentTexture = drawn;
                DrawScreenImage(device, d.scroll[i]);
            }
        }
    }
    // From here on the draws go to the target that was current before the capture. The holder
    // keeps the captured picture alive until the function ends.
    const TextureHolder picture = PopRenderTarget(false);
    // An empty capture (the push found no target): the slide was drawn straight to the screen
    // and stays as it is, with no backdrop or ball over it.
    if (!picture)
    {
        RestoreSlideStates(device);
        return;
    }
    // Drawn with blending off, so it replaces whatever the target held beneath it.
    DrawScreenImage(device, d.backdropQuad);

    SetTransforms(device, BallTransformsFor(TransformInput(true)));
    device->SetTexture(0, d.bump.Get());
    // Stage 0 adds no colour of its own here: the bump map's slopes shift the coordinates at which
    // stage 1 reads the captured picture. The result fills the ball's whole square, corners
    // included, until the mask pass covers those.
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    StageOneShows(device, picture.Get());
    DrawGlassQuad(device, d.ball.Get());

    // Kept in a variable because the mask pass needs the same input again.
    const BallTransformInput plain = TransformInput(false);
    const BallTransforms overlay = BallTransformsFor(plain);
    SetTransforms(device, overlay);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    SetStage(device, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    StageOneShows(device, nullptr);
    const std::pair<int, IDirect3DTexture9*> overlays[2] = {{overlayAOn.value, d.overlayA.Get()},
                                                            {overlayBOn.value, d.overlayB.Get()}};
    // Drawn in this order, so overlay B lies over overlay A, both on the ball's own square.
    for (const auto& [on, texture] : overlays)
    {
        if (!on)
            continue;
        device->SetTexture(0, texture);
        DrawGlassQuad(device, d.ball.Get());
    }

    // The mask's alpha decides how much backdrop returns over the square: alpha 1 replaces the
    // pixel and alpha 0 leaves the ball visible. It follows the overlays so that their corners are
    // covered too.
    device->SetTexture(0, d.mask.Get());
    const D3DXMATRIX maskTexture = MaskPassTexture(overlay.texture, plain);
    // Only the texture matrix changes. The square keeps the overlays' other matrices and lands on
    // the same pixels.
    device->SetTransform(D3DTS_TEXTURE1, &maskTexture);
    StageOneShows(device, d.backdropQuad.currentTexture.Get());
    DrawGlassQuad(device, d.ball.Get());

    StageOneShows(device, nullptr);
    // The overlay pass's world, view and projection still apply, so the stand is placed with the
    // ball. Coming after the mask, it is not cut off where it overlaps the ball's square.
    if (standOn.value)
    {
        device->SetTexture(0, d.stand.Get());
        DrawGlassQuad(device, d.standQuad.Get());
    }
    device->SetTexture(0, nullptr);
    // The bars are placed for every view but shown only for a fitted picture. Drawn last, they
    // also cover any part of the ball or stand that reaches into them.
    if (backdropMode.value == kPictureBackdrop && BallPicturePosition() == kPictureFit)
    {
        for (const QuadBuffer& bar : d.bars)
            DrawColorQuad(&bar);
    }
    RestoreSlideStates(device);
}
