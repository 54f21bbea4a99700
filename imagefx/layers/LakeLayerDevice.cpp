// The lake layer's device half: the six-vertex mesh, the tint and haze quads, the square mirror
// copy of the picture, the wave bump map built from the program's wave picture, and the bump
// pass: stage 0 turns the wave map's offsets by the bump matrix, stage 1 reads the mirror copy at
// the offset coordinates.
#include "imagefx/layers/LakeLayer.h"
#include "imagefx/layers/LayerDeviceStates.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "document/params/ColourParams.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"

#include <algorithm>
#include <cstring>

// The device objects of one lake layer, created on demand by InitMesh, MakeColourQuads or
// MakeMirrorCopy, whichever runs first. A null mesh or texture means that it could not be made;
// drawing without a mesh shows the picture alone.
struct LakeDevice
{
    // The mesh's frame places it like the picture.
    QN_Frame frame;
    DX_ComPtr<IDirect3DVertexBuffer9> mesh;
    ImageQuad mirror;
    QuadBuffer tint;
    QuadBuffer haze;
    // Shared with the document's resource manager once TakeStoredBumpTexture or StoreBumpTexture
    // has run.
    TexturePtr bump;
};

namespace
{
// Must describe LakeVertex exactly: three position floats, then two sets of two texture
// coordinates, 28 bytes in all. Set 0 is the bump coordinates and set 1 the mirror coordinates.
constexpr DWORD kFvfLake = D3DFVF_XYZ | D3DFVF_TEX2;
constexpr uint32_t kFadeGrey = 0x00808080;

// The saved target and depth surfaces come back when the pass ends.
class TargetPass
{
public:
    // Binds level 0 of the target and takes the depth surface off. m_bound is set last, so if a
    // step fails the destructor leaves the device's surfaces alone; the caller must ask Bound()
    // before drawing.
    TargetPass(IDirect3DDevice9* device, IDirect3DTexture9* target) : m_device(device)
    {
        DX_ComPtr<IDirect3DSurface9> surface;
        if (FAILED(device->GetRenderTarget(0, &m_savedTarget)) ||
            FAILED(target->GetSurfaceLevel(0, &surface)) ||
            FAILED(device->SetRenderTarget(0, surface.Get())))
            return;
        // Without a depth surface this call fails and m_savedDepth stays null, which the
        // destructor then sets again. The depth surface is removed because one smaller than the
        // new target could not be used with it.
        device->GetDepthStencilSurface(&m_savedDepth);
        device->SetDepthStencilSurface(nullptr);
        m_bound = true;
    }
    ~TargetPass()
    {
        if (!m_bound)
            return;
        m_device->SetRenderTarget(0, m_savedTarget.Get());
        m_device->SetDepthStencilSurface(m_savedDepth.Get());
    }
    bool Bound() const { return m_bound; }

private:
    IDirect3DDevice9* m_device;
    DX_ComPtr<IDirect3DSurface9> m_savedTarget;
    DX_ComPtr<IDirect3DSurface9> m_savedDepth;
    bool m_bound = false;
};

// The wave picture, and over it a grey that fades in towards its far edge.
void DrawWavePicture(IDirect3DDevice9* device, const TexturePtr& wave, UINT width, UINT height,
                     float fadeAlpha)
{
    // Expects the target to be bound already and no scene to be open, as it begins and ends its
    // own. The target has the wave picture's size, so the picture is drawn one to one.
    ScreenQuad cover;
    cover.SetRect(0.0f, 0.0f, float(width), float(height));
    ImageQuad picture;
    QuadBuffer fade;
    // The scene is begun last in the chain, so a quad that fails leaves no open scene behind.
    if (FAILED(picture.SetScreenQuad(wave, cover)) ||
        FAILED(fade.MakeColorQuadRHW(cover, kFadeGrey)) ||
        FAILED(fade.SetCornerAlphasRHW(0.0f, 0.0f, fadeAlpha, fadeAlpha)) ||
        FAILED(device->BeginScene()))
        return;
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(0, wave.Get());
    device->SetFVF(kTexturedFvfRHW);
    device->SetStreamSource(0, picture.vertexBuffer.Get(), 0, sizeof(TexturedVertexRHW));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Each pixel becomes alpha x grey + (1 - alpha) x picture. Where alpha comes near 1 the red
    // channel settles at 0x80, neighbouring heights no longer differ, and the normal map built
    // from them is flat: the waves die out towards that edge.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    SetStage(device, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetFVF(kColorFvfRHW);
    device->SetStreamSource(0, fade.vertexBuffer.Get(), 0, sizeof(ColorVertexRHW));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Puts the texture arguments back and turns blending off, since device states outlive this
    // function and later textured draws would otherwise take the quad's diffuse colour.
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetStage(device, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->EndScene();
}

// The drawn wave picture's pixels, read back through system memory.
bool ReadTarget(IDirect3DDevice9* device, IDirect3DTexture9* target, UINT width, UINT height,
                std::vector<uint8_t>& pixels)
{
    // A render target in the default pool cannot be locked, so its data goes to a system memory
    // surface first, which must have the same size and format. On false the pixels are not to be
    // used.
    DX_ComPtr<IDirect3DSurface9> surface, copy;
    if (FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        FAILED(device->GetRenderTargetData(surface.Get(), copy.Get())))
        return false;
    D3DLOCKED_RECT locked = {};
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    pixels.resize(size_t(width) * height * 4);
    // Copied row by row because the locked pitch may be larger than width x 4. The result has no
    // gaps, so BuildWaveTexture passes width x 4 as its pitch.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&pixels[size_t(y) * width * 4],
                    static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    size_t(width) * 4);
    copy->UnlockRect();
    return true;
}

// Returns a null texture when creating or locking fails. The managed pool keeps a system memory
// copy, so the map survives a device reset without being built again.
TexturePtr V8U8Texture(IDirect3DDevice9* device, const WaveNormalMap& map)
{
    TexturePtr texture;
    if (FAILED(device->CreateTexture(map.Width(), map.Height(), 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED,
                                     &texture, nullptr)))
        return TexturePtr();
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return TexturePtr();
    const std::vector<uint8_t> texels = map.V8U8Texels();
    // Two bytes a texel: a map 256 wide has source rows of 512 bytes, while the destination rows
    // lie Pitch bytes apart.
    for (uint32_t y = 0; y < map.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    &texels[size_t(y) * map.Width() * 2], size_t(map.Width()) * 2);
    texture->UnlockRect(0);
    return texture;
}
} // namespace

void FakeLake2D::DeviceDeleter::operator()(LakeDevice* device) const
{
    // LakeDevice is only declared in the header, so the delete has to stand here, where the type
    // is complete and its members are released.
    delete device;
}

void FakeLake2D::InitMesh()
{
    if (!m_device)
        m_device.reset(new LakeDevice);
    IDirect3DDevice9* device = GetCurrentDevice();
    // The old buffer goes first, so without a device, or when creation fails, mesh is null and
    // UploadMesh and DrawBackground skip it. The new buffer takes 6 x 28 = 168 bytes and has no
    // contents until UploadMesh.
    m_device->mesh.Reset();
    if (device)
        device->CreateVertexBuffer(sizeof(LakeVertex) * LakeVertices().size(), D3DUSAGE_WRITEONLY,
                                   kFvfLake, D3DPOOL_MANAGED, &m_device->mesh, nullptr);
}

void FakeLake2D::UploadMesh()
{
    // Nothing is lost by returning here: m_vertices keeps the geometry for a later upload.
    if (!m_device || !m_device->mesh)
        return;
    EditBufferElements<LakeVertex>(m_device->mesh.Get(), [&](LakeVertex* vertices, size_t count) {
        std::copy(m_vertices.begin(), m_vertices.begin() + std::min(count, m_vertices.size()),
                  vertices);
        return S_OK;
    });
}

// The tint darkens towards the near edge; the haze is clear at its top and as strong as the
// tint's far edge at the horizon.
void FakeLake2D::MakeColourQuads()
{
    if (!m_device)
        m_device.reset(new LakeDevice);
    const float w = float(GetWidth()), h = float(GetHeight()), b = Fraction();
    // Besides skipping needless quads, this keeps a height or fraction of 0 away from HazeRect,
    // which divides by both.
    if (!HasLake(h, b))
        return;
    const uint32_t colour = ArgbFromColorRef(lakeColour.value, 0);
    const ColourRect tint = TintRect(w, h, b);
    const ColourRect haze = HazeRect(w, h, b, hazeHeight.value);
    // The horizon alpha is a share of the near one: with a tint alpha of 0.248 and a fade of 0.58
    // it is (1 - 0.58) x 0.248, about 0.104. Tint and haze use the same value there, so the two
    // quads meet without a step.
    const float nearAlpha = TintAlphaNear(), horizonAlpha = TintAlphaHorizon();
    m_device->tint.MakeColorRectXYZ(tint.x, tint.y, tint.width, tint.height, colour);
    m_device->tint.SetCornerAlphasXYZ(nearAlpha, nearAlpha, horizonAlpha, horizonAlpha);
    m_device->haze.MakeColorRectXYZ(haze.x, haze.y, haze.width, haze.height, colour);
    m_device->haze.SetCornerAlphasXYZ(0.0f, 0.0f, horizonAlpha, horizonAlpha);
}

void FakeLake2D::SetColourQuadRGB()
{
    // Needs m_device, which InitMesh and MakeColourQuads have created earlier in LoadBackground.
    const uint32_t colour = ArgbFromColorRef(lakeColour.value, 0);
    m_device->tint.SetRGBXYZ(colour);
    m_device->haze.SetRGBXYZ(colour);
}

void FakeLake2D::MakeMirrorCopy()
{
    if (!m_device)
        m_device.reset(new LakeDevice);
    const ImageQuad* background = GetBackgroundQuad();
    // Dropped before the new copy is made, so that without a background quad the lake does not go
    // on mirroring the previous picture.
    m_device->mirror.loaded.texture.Reset();
    if (background)
        m_device->mirror.LoadScaledCopy(background->loaded.texture, mirrorSize.value);
}

// D3DX's normal map is a stub in Wine, so the map is made here from the drawn wave picture's
// red channel; the V8U8 offsets are written directly.
void FakeLake2D::BuildWaveTexture()
{
    // Needs m_device. Each early return leaves the present bump map as it is; it is replaced only
    // after drawing, reading back and converting have all got through.
    IDirect3DDevice9* device = GetCurrentDevice();
    TextureCache* cache = GetCurrentTextureCache();
    const TexturePtr wave = cache ? cache->GetBuiltinTexture() : TexturePtr();
    D3DSURFACE_DESC level0 = {};
    if (!device || !wave || FAILED(wave->GetLevelDesc(0, &level0)))
        return;
    // Lives in the default pool, which must be empty of such resources when the device is reset;
    // as a local it is released before this function returns.
    DX_ComPtr<IDirect3DTexture9> target;
    if (FAILED(device->CreateTexture(level0.Width, level0.Height, 1, D3DUSAGE_RENDERTARGET,
                                     D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr)))
        return;
    {
        // The block ends the pass before the pixels are read, so the device has its own target
        // back whatever happens afterwards.
        TargetPass pass(device, target.Get());
        if (!pass.Bound())
            return;
        DrawWavePicture(device, wave, level0.Width, level0.Height, fadeAlpha.Result());
    }
    std::vector<uint8_t> pixels;
    if (!ReadTarget(device, target.Get(), level0.Width, level0.Height, pixels))
        return;
    // The pixels are blue, green, red, alpha in memory, and the map takes the third byte of each.
    // The amplitude scales the slopes, not the heights.
    const WaveNormalMap map(pixels.data(), level0.Width, level0.Height, level0.Width * 4,
                            float(waveAmplitude.value));
    if (TexturePtr bump = V8U8Texture(device, map))
        m_device->bump = std::move(bump);
}

// A document that stores no bump map under the key would leave the lake without waves: the
// wave map is built (on the first load too) and stored for the key.
void FakeLake2D::TakeStoredBumpTexture()
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager)
        return;
    // A reference into the manager: assigning to it below is what stores the texture for the
    // document.
    TexturePtr& stored = manager->GetStoredTexture(key);
    if (!stored)
    {
        if (!m_device->bump)
            BuildWaveTexture();
        stored = m_device->bump;
    }
    // A texture the document already had replaces the one LoadBackground may just have built. If
    // nothing was stored and building failed, both are null.
    m_device->bump = stored;
}

void FakeLake2D::StoreBumpTexture() const
{
    // With no bump map of its own the layer leaves the stored entry alone instead of overwriting
    // it with null.
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (manager && m_device && m_device->bump)
        manager->GetStoredTexture(key) = m_device->bump;
}

void FakeLake2D::SetupBumpPass()
{
    // Sets the states but draws nothing. Stage 0 reads an offset pair (du, dv) from the wave map
    // and adds it, multiplied by the matrix, to stage 1's coordinates. At angle 0 the matrix is
    // (0.04, 0; 0, 0.04), so du = 1 moves the mirrored point by 0.04, 4 percent of the picture's
    // width.
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !m_device)
        return;
    device->SetTexture(0, m_device->bump.Get());
    // With an extent above 1 the bump coordinates run off the map, and clamping repeats its edge
    // texels there.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The state takes a DWORD, so the float's bit pattern is passed; a numeric conversion would
    // turn 0.04 into 0.
    SetStage(device, 0, D3DTSS_BUMPENVMAT00, FloatBits(m_bumpMatrix.m11));
    SetStage(device, 0, D3DTSS_BUMPENVMAT01, FloatBits(m_bumpMatrix.m12));
    SetStage(device, 0, D3DTSS_BUMPENVMAT10, FloatBits(m_bumpMatrix.m21));
    SetStage(device, 0, D3DTSS_BUMPENVMAT11, FloatBits(m_bumpMatrix.m22));
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTexture(1, m_device->mirror.loaded.texture.Get());
    SetStage(device, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The bump stage adds no colour of its own, so the water's colour is the mirror copy alone.
    SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
}

void FakeLake2D::RestoreDeviceObjects()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Picture, mirror, tint and haze are flat and cover each other, so drawing order decides what
    // is seen and the depth test is off.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Sampler 1 keeps mirrored addressing, so a mirror coordinate that a wave pushes below 0 or
    // above 1 folds back into the picture. Sampler 0 is changed to clamping by SetupBumpPass
    // below.
    for (DWORD sampler : {0u, 1u})
    {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    }
    // Stage 0 takes the first coordinate set and stage 1 the second, the order in which LakeVertex
    // holds them.
    SetStage(device, 1, D3DTSS_TEXCOORDINDEX, 1);
    SetStage(device, 0, D3DTSS_TEXCOORDINDEX, 0);
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetStage(device, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetupBumpPass();
    // Returns the stages to one texture times the diffuse colour and switches stage 1 off, as
    // SetupBumpPass left them set for the lake; otherwise the next ordinary draw would be rippled
    // too.
    SetStage(device, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStage(device, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(device, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        manager->OnResetDevice();
    CreateRenderTarget();
}

void FakeLake2D::DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int furtherValue)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (device)
    {
        // The base class draws its quad with repeating textures; clamping, which the bump pass
        // uses, comes back afterwards. Without a device the base call still runs.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    QN_2D_Light::DrawIndexedQuad(item, setupValue, furtherValue);
    if (device)
    {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
}

// A picture without height, or a lake fraction of 0, has no lake: the picture alone is drawn.
void FakeLake2D::DrawBackground(bool keep)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view || !m_device)
        return;
    // Only the depth buffer is cleared; the colours already in the target stay.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Goes first, because the lake is painted over the lower part of the finished picture.
    QN_2D_Light::DrawBackground(keep);
    if (!DrawsLake() || !m_device->mesh)
        return;
    SetViewTransforms(*view);
    SetWorldTransform(*view, m_device->frame.world);
    device->SetStreamSource(0, m_device->mesh.Get(), 0, sizeof(LakeVertex));
    SetupBumpPass();
    // The bump stages belong to the fixed-function pipeline, which takes effect only with no
    // vertex shader set.
    device->SetVertexShader(nullptr);
    device->SetFVF(kFvfLake);
    SetStage(device, 1, D3DTSS_TEXCOORDINDEX, 1);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    // Releases the mirror copy from stage 1 and ends the bump operation, so that what is drawn
    // next does not pass through the reflection. Tint and haze follow the water because they are
    // blended over it.
    device->SetTexture(1, nullptr);
    SetStage(device, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetStage(device, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    DrawColorQuadXYZ(m_device->tint);
    DrawColorQuadXYZ(m_device->haze);
}
