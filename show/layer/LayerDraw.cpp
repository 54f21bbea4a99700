// The layer's device half: the background picture's quad, the render-target pair, the default
// device state, and the draw operations every runtime object calls. Result codes of the device
// are ignored here: a draw that fails draws nothing.
#include "show/layer/Layer.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "show/scene/CurrentUnit.h"
#include "show/layer/LayerItems.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"

#include <utility>

// Made on first need, so a layer without one has no picture and no targets, and the methods below
// test for that. The type is complete only here, which is why the layer's unique_ptr has its own
// deleter.
struct LayerDevice
{
    ImageQuad background;
    RenderTargetPair targets;
};

namespace
{
constexpr D3DCOLOR kOpaqueBlack = 0xff000000;
constexpr DWORD kFvfXYZTex = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD kFvfXYZDiffuseTex = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kFvfXYZNormalTex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// The strides must match the vertex formats above: a position takes 12 bytes, a normal 12, a
// colour 4 and a texture coordinate pair 8. That gives 12 + 8 = 20, 12 + 4 + 8 = 24 and 12 + 12 +
// 8 = 32.
constexpr UINT kStrideXYZTex = 20;
constexpr UINT kStridePCT = 24;
constexpr UINT kStrideMesh = 32;

// Begin with flags 0, each pass around the draw, End.
template <class Draw>
void ForEachPass(EffectHolder& effect, Draw draw)
{
    UINT passes = 0;
    // Without an effect nothing is drawn. Flags 0 make the effect save the device state it changes
    // and put it back at End, so its states do not leak into later draws.
    if (!effect || FAILED(effect->Begin(&passes, 0)))
        return;
    for (UINT pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass);
        draw();
        effect->EndPass();
    }
    effect->End();
}

// View and projection from the current screen view; the world from the item's frame.
void SetItemTransforms(const QN_Frame* frame)
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return;
    SetViewTransforms(*view);
    // A null frame leaves the world matrix alone; the instance draws pass null and set one matrix
    // per instance themselves.
    if (frame)
        SetWorldTransform(*view, frame->world);
}

void BindStream(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, DWORD fvf, UINT stride)
{
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, stride);
}

void ModulateTextureByDiffuse(IDirect3DDevice9* device)
{
    // Only the colour arguments are set below. Alpha is multiplied from the arguments the stage
    // already has; by default these are the texture and the current colour, which at stage 0 is
    // the vertex colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void DrawIndexed(IDirect3DDevice9* device, int32_t type, uint32_t vertices, UINT start,
                 uint32_t primitives)
{
    device->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(type), 0, 0, vertices, start,
                                 primitives);
}

// A coloured quad with alpha blending, stage 0 taking colour and alpha from the vertices while
// it draws and from its texture again afterwards; blending stays on.
void DrawDiffuseQuad(const QuadBuffer& quad, DWORD fvf, UINT stride)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Under the SELECTARG1 operation that RestoreDeviceObjects sets, argument 1 alone decides the
    // colour, so pointing it at the vertices is enough to leave the texture out.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    BindStream(device, quad.vertexBuffer.Get(), fvf, stride);
    device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(quad.primitiveType), 0,
                          quad.primitiveCount);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

void BindMeshInstance(IDirect3DDevice9* device, const MeshInstancesItem& item)
{
    device->SetTexture(0, item.texture.Get());
    device->SetIndices(item.indexBuffer.Get());
    BindStream(device, item.vertexBuffer.Get(), kFvfXYZNormalTex, kStrideMesh);
}

// Each instance with its own world matrix and the culling its flag (or the reverse) selects.
void DrawInstances(IDirect3DDevice9* device, const MeshInstancesItem& item, bool reversed)
{
    const ScreenView* view = CurrentViewSlot::Get();
    // Each entry is used without a test, so the list must hold no null pointers.
    for (const QN_Frame* instance : item.items)
    {
        if (view)
            SetWorldTransform(*view, instance->world);
        // A set flag culls counter-clockwise faces, a clear one clockwise faces, and reversed
        // swaps the two. Drawing the list once each way therefore shows both sides of every
        // instance once.
        const bool counterClockwise = (instance->flag != 0) != reversed;
        device->SetRenderState(D3DRS_CULLMODE, counterClockwise ? D3DCULL_CCW : D3DCULL_CW);
        DrawIndexed(device, item.primitiveType, item.vertexCount, 0, item.triangleCount);
    }
}
} // namespace

void QN_2D_Light::LayerDeviceDeleter::operator()(LayerDevice* device) const
{
    delete device;
}

void QN_2D_Light::LoadPicture()
{
    // Also reached through the link's listener, possibly before LoadBackground has run, so the
    // device half may have to be made here.
    if (!m_device)
        m_device.reset(new LayerDevice);
    ImageQuad& quad = m_device->background;
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        quad.loaded = manager->GetImage(m_backgroundLink).GetFirstTexture();
    else
        quad.loaded = TextureRecord();
    quad.FitToImage();
}

void QN_2D_Light::LoadBackground()
{
    if (!m_device)
        m_device.reset(new LayerDevice);
    // Unlike ReloadBackground, this starts from a reset quad and resets the view's borders, but
    // applies no view.
    m_device->background.Reset();
    LoadPicture();
    if (ScreenView* view = CurrentViewSlot::Get())
        view->ResetBorders();
}

uint32_t QN_2D_Light::PictureWidth() const
{
    // Without a device half the size is 0, for which FitLayerFrame answers its empty frame.
    return m_device ? m_device->background.loaded.width : 0;
}

uint32_t QN_2D_Light::PictureHeight() const
{
    return m_device ? m_device->background.loaded.height : 0;
}

uint32_t QN_2D_Light::GetWidth() const
{
    return PictureWidth();
}

uint32_t QN_2D_Light::GetHeight() const
{
    return PictureHeight();
}

ImageQuad* QN_2D_Light::GetBackgroundQuad()
{
    // The quad belongs to the layer, so the pointer must not outlive it.
    return m_device ? &m_device->background : nullptr;
}

TextureHolder& QN_2D_Light::GetSourceTextureHolder()
{
    // A reference to the holder itself: a caller sees every later change of the source, such as
    // those DrawObjects makes between objects.
    return m_source;
}

void QN_2D_Light::CurrentSurfaces(SurfaceSize& renderTarget, SurfaceSize& backBuffer) const
{
    renderTarget = GetRenderTargetSize();
    backBuffer = GetBackBufferSize();
}

void QN_2D_Light::ApplyDeviceTransforms(const ScreenView& view)
{
    ApplyProjectionTransforms(view.ProjectionObject());
}

void QN_2D_Light::UseBackgroundAsSource()
{
    if (m_device)
        m_source = m_device->background.loaded.texture;
    else
        m_source.Reset();
}

// Two A8R8G8B8 targets of the pair's size.
uint64_t QN_2D_Light::RenderTargetBytes() const
{
    if (!m_device || !m_device->targets.HasTargets())
        return 0;
    const RenderTargetPair& targets = m_device->targets;
    // The 64-bit constants come first, so the whole product is computed in 64 bits. A 1920 x 1080
    // pair gives 2 x 4 x 2,073,600 = 16,588,800 bytes.
    return 2ull * 4ull * static_cast<uint64_t>(targets.Width()) *
           static_cast<uint64_t>(targets.Height());
}

void QN_2D_Light::TakeRenderTargets(QN_2D_Light& other)
{
    if (&other == this || !other.m_device)
        return;
    if (!m_device)
        m_device.reset(new LayerDevice);
    // A swap rather than a copy: each pair keeps one owner, and the other layer later releases
    // whatever it got in exchange. Called before RestoreDeviceObjects, it lets CreateRenderTarget
    // find the pair and keep it.
    std::swap(m_device->targets, other.m_device->targets);
}

bool QN_2D_Light::BeginTargetPass(SurfaceSize& size)
{
    if (!m_device || !m_device->targets.HasTargets())
        return false;
    RenderTargetPair& targets = m_device->targets;
    // On failure the size is left untouched and PushRenderTarget gives up before it changes the
    // view.
    if (FAILED(targets.BeginRender(targets.Current())))
        return false;
    size = {static_cast<uint32_t>(targets.Width()), static_cast<uint32_t>(targets.Height())};
    return true;
}

TextureHolder QN_2D_Light::SwapTarget()
{
    return m_device ? m_device->targets.Swap() : TextureHolder();
}

TextureHolder QN_2D_Light::EndTargetPass(bool clear)
{
    // No test for the device half is needed: PopRenderTarget comes here only after a push that
    // succeeded, and that push needed the targets.
    m_device->targets.EndRender();
    IDirect3DDevice9* device = GetCurrentDevice();
    // Cleared after the pass has ended, so the clear is aimed at the target bound outside it and
    // not at the texture answered below.
    if (clear && device)
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
    return m_device->targets.Current();
}

void QN_2D_Light::RestoreDeviceObjects()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    // Without a depth test the drawing order alone decides what covers what, so DrawObjects must
    // keep to its order.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // Some stage 0 settings are made twice and the last one counts: argument 1 is the texture,
    // argument 2 the vertex colour, and SELECTARG1 shows the texture alone. The draws that change
    // this state build on that default.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // A disabled stage also ends the texture cascade, so stage 0 gives the final colour.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        manager->OnResetDevice();
    CreateRenderTarget();
}

// The largest multiple of the back buffer, from the unit's factor down to 1, the device makes.
// Targets the layer already holds at one of those sizes (handed over at a slide change) are
// that largest multiple already: they are kept.
void QN_2D_Light::CreateRenderTarget()
{
    if (!m_device)
        m_device.reset(new LayerDevice);
    RenderTargetPair& targets = m_device->targets;
    const SurfaceSize back = GetBackBufferSize();
    const int width = static_cast<int>(back.width);
    const int height = static_cast<int>(back.height);
    const int factor = GetCurrentUnit().renderTargetFactor;
    // Every size is checked for a pair already held before any is created. In a single loop, a
    // pair held at factor 1 would be passed over while a larger one was being allocated.
    for (int n = factor; n >= 1; --n)
    {
        if (targets.Holds(n * width, n * height))
            return;
    }
    for (int n = factor; n >= 1; --n)
    {
        // With factor 2 and a 1280 x 720 back buffer, 2560 x 1440 is tried first and then 1280 x
        // 720. If neither can be made, or the factor is below 1, PushRenderTarget finds no target
        // and the objects draw straight to the bound surface.
        if (targets.Create(n * width, n * height))
            return;
    }
}

// A slide that is not shown holds no targets: memory stays that of one slide.
void QN_2D_Light::ReleaseDeviceObjects()
{
    if (m_device)
        m_device->targets.ReleaseTargets();
    // The source may be one of the pair's textures, handed over by DrawObjects. A reference kept
    // here would hold that texture alive after the pair has let go of it, and Direct3D 9 cannot
    // reset a device while default-pool resources exist.
    m_source.Reset();
}

void QN_2D_Light::DrawBackground(bool keep)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view || !m_device)
        return;
    const ImageQuad& quad = m_device->background;
    SetViewTransforms(*view);
    // DrawObjects leaves the factor of its last object in the view. It is set back to 0 before the
    // world matrix is set with that view, so the background gets no parallax offset.
    view->SetParallaxFactor(0.0f);
    SetWorldTransform(*view, quad.world);
    // With keep set, the picture is drawn over what the target already holds.
    if (!keep)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetTexture(0, quad.currentTexture.Get());
    BindStream(device, quad.vertexBuffer.Get(), kFvfXYZTex, kStrideXYZTex);
    device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(quad.primitiveType), 0,
                          quad.primitiveCount);
}

void QN_2D_Light::DrawBorders(bool skip)
{
    const ScreenView* view = CurrentViewSlot::Get();
    // The scope operator is needed: inside the class the plain name finds this member, which hides
    // the free function.
    if (!skip && view)
        ::DrawBorders(*view);
}

void QN_2D_Light::DrawIndexedWithEffect(const QN_IndexedMesh& item, EffectHolder& effect)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    SetItemTransforms(&item);
    device->SetIndices(item.indexBuffer.Get());
    BindStream(device, item.vertexBuffer.Get(), kFvfXYZTex, kStrideXYZTex);
    // No texture is bound here, so the effect must carry its own. Without an effect nothing is
    // drawn, but the transforms and buffers set above stay on the device.
    ForEachPass(effect, [&] {
        DrawIndexed(device, item.primitiveType, item.vertexCount, 0, item.triangleCapacity);
    });
}

void QN_2D_Light::DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    SetItemTransforms(&item);
    BindStream(device, item.vertexBuffer.Get(), kFvfXYZTex, kStrideXYZTex);
    // The blur's passes come through here with the background quad: PreparePass has already chosen
    // target, texture and technique, and this draw only runs them over the quad.
    ForEachPass(effect, [&] {
        device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(item.primitiveType), 0,
                              item.primitiveCount);
    });
}

void QN_2D_Light::DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                                  int count)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || first < 0 || count <= 0)
        return;
    SetItemTransforms(&item);
    // A sprite is two triangles, thus six indices. With first 10 and count 5 the draw starts at
    // index 60 and covers 10 triangles.
    const UINT start = static_cast<UINT>(first) * 6;
    const uint32_t primitives = static_cast<uint32_t>(count) * 2;
    // Unlike the other effect draws, this one still draws without an effect, through the fixed
    // function path with the texture multiplied by the vertex colour. It binds no texture, so the
    // caller must have done so, and blending stays on afterwards.
    if (!effect)
    {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        ModulateTextureByDiffuse(device);
    }
    device->SetIndices(item.indexBuffer.Get());
    BindStream(device, item.vertexBuffer.Get(), kFvfXYZDiffuseTex, kStridePCT);
    if (!effect)
        DrawIndexed(device, item.primitiveType, item.vertexCount, start, primitives);
    else
        ForEachPass(effect, [&] {
            DrawIndexed(device, item.primitiveType, item.vertexCount, start, primitives);
        });
}

void QN_2D_Light::DrawIndexedColoredWithEffect(const QN_IndexedMesh& item, EffectHolder& effect)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    SetItemTransforms(&item);
    device->SetIndices(item.indexBuffer.Get());
    // The same path as DrawIndexedWithEffect, but for 24-byte vertices with a colour; a buffer in
    // the 20-byte format would be read out of step.
    BindStream(device, item.vertexBuffer.Get(), kFvfXYZDiffuseTex, kStridePCT);
    ForEachPass(effect, [&] {
        DrawIndexed(device, item.primitiveType, item.vertexCount, 0, item.triangleCapacity);
    });
}

void QN_2D_Light::DrawMeshInstances(const MeshInstancesItem& item)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    SetItemTransforms(nullptr);
    if (item.alpha)
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    BindMeshInstance(device, item);
    DrawInstances(device, item, false);
    // With alpha, all instances are drawn again with the opposite culling, so faces turned one way
    // are blended over those turned the other way. Opaque instances show one side only.
    if (item.alpha)
        DrawInstances(device, item, true);
    // The other draws expect no culling and no blending to be left over, so both go off even for
    // opaque items.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void QN_2D_Light::DrawTwoSidedMeshes(const MeshInstancesItem& item)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view)
        return;
    SetItemTransforms(nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Mesh vertices have no colour, so colour and alpha both come from the texture alone.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    BindMeshInstance(device, item);
    for (const QN_Frame* instance : item.items)
    {
        SetWorldTransform(*view, instance->world);
        // Both sides of one instance are drawn before the next, so a later instance covers an
        // earlier one completely. DrawMeshInstances instead runs the whole list once for each
        // side.
        for (const D3DCULL cull : {D3DCULL_CCW, D3DCULL_CW})
        {
            device->SetRenderState(D3DRS_CULLMODE, cull);
            DrawIndexed(device, item.primitiveType, item.vertexCount, 0, item.triangleCount);
        }
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void QN_2D_Light::DrawSpriteArray(const SpriteArrayItem& item)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view || !item.batch || item.spriteCount <= 0)
        return;
    SetViewTransforms(*view);
    SetWorldTransform(*view, item.geometry);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ModulateTextureByDiffuse(device);
    const bool extra = static_cast<bool>(item.extraTexture);
    // With an extra texture the first draw uses ordinary alpha blending whatever the mode. Without
    // one, mode 0 blends by alpha and any other mode adds the sprites to the picture.
    device->SetRenderState(D3DRS_DESTBLEND,
                           extra || item.blendMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    device->SetTexture(0, item.frameTexture.Get());
    device->SetIndices(item.batch->indexBuffer.Get());
    BindStream(device, item.batch->vertexBuffer.Get(), kFvfXYZDiffuseTex, kStridePCT);
    const uint32_t primitives = 2u * static_cast<uint32_t>(item.spriteCount);
    DrawIndexed(device, item.batch->primitiveType, item.batch->vertexCount, 0, primitives);
    if (extra)
    {
        // The second draw repeats the same sprites with the extra texture in its own colours. The
        // alpha operation still multiplies by the vertex alpha, so a faded sprite fades here too.
        // Mode 1 adds this layer; other modes blend it by alpha.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTexture(0, item.extraTexture.Get());
        if (item.blendMode == 1)
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        DrawIndexed(device, item.batch->primitiveType, item.batch->vertexCount, 0, primitives);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Puts back the factor RestoreDeviceObjects set; otherwise additive blending would carry over
    // to draws that only switch blending on, such as DrawDiffuseQuad.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void QN_2D_Light::DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    SetItemTransforms(nullptr);
    item.Setup(setupValue);
    // The addressing, culling and depth states are set again, so the draw does not depend on what
    // an effect or an earlier object left behind.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, item.texture.Get());
    device->SetIndices(item.quad.indexBuffer.Get());
    BindStream(device, item.quad.vertexBuffer.Get(), kFvfXYZTex, kStrideXYZTex);
    DrawIndexed(device, item.quad.primitiveType, item.quad.vertexCount, 0,
                item.quad.triangleCapacity);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Turned off after the draw, so that no texture matrix is applied to the coordinates of later
    // draws.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

void QN_2D_Light::DrawColorQuad(const QuadBuffer* quad)
{
    // These vertices are already in screen coordinates, so no transforms are set. A null quad
    // draws nothing.
    if (quad)
        DrawDiffuseQuad(*quad, kColorFvfRHW, sizeof(ColorVertexRHW));
}

void QN_2D_Light::DrawScreenQuad(const ImageQuad& quad)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    // The blend factors are set as well, since an earlier draw may have left others. Blending
    // stays on afterwards; only the alpha operation is put back.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTexture(0, quad.currentTexture.Get());
    BindStream(device, quad.vertexBuffer.Get(), kTexturedFvfRHW, sizeof(TexturedVertexRHW));
    device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(quad.primitiveType), 0,
                          quad.primitiveCount);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

void DrawColorQuadXYZ(const QuadBuffer& quad)
{
    // Unlike the screen-space variant, these vertices pass through the device's current matrices.
    // None are set here, so the caller must have the right ones in place.
    DrawDiffuseQuad(quad, kColorFvfXYZ, sizeof(ColorVertexXYZ));
}
