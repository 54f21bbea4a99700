// The water-ring layer's device half: one directional light and a specular material over the
// water, the orthographic water pass, and the draw operations the kind wraps so that the
// objects drawn flat over the water are not lit.
#include "imagefx/layers/WaterRingLayer.h"
#include "imagefx/layers/LayerDeviceStates.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "document/resources/DocumentSlot.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"

namespace
{
constexpr float kNearPlane = -1.0f;
constexpr float kFarPlane = 2000.0f;

void SetLitWater(bool on)
{
    SetRenderState(D3DRS_LIGHTING, on);
    SetRenderState(D3DRS_SPECULARENABLE, on);
}

// Stage 0 takes colour and alpha from its texture alone.
void SelectTexture(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// The water shows its texture's colour with the light's highlights added. The lit diffuse colour
// is black (the vertex colour, the material's diffuse and ambient all are), so texture plus
// diffuse is the texture itself; a plain select of the texture would do the same, but Wine then
// leaves the specular sum out.
void TextureUnderHighlights(IDirect3DDevice9* device)
{
    SelectTexture(device);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

// Both stages off, their arguments at texture and current, coordinates from set 0.
void DisableStage(IDirect3DDevice9* device, DWORD stage, bool colourToo)
{
    if (colourToo)
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
}

D3DCOLORVALUE Colour(float r, float g, float b, float a)
{
    return {r, g, b, a};
}
} // namespace

void QN_WaterRingLight::ApplyMaterial() const
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    const float level = specularLevel.Result();
    D3DMATERIAL9 material = {};
    material.Diffuse = Colour(0.0f, 0.0f, 0.0f, 1.0f);
    material.Specular = Colour(level, level, level, 0.0f);
    material.Power = specularPower.Result();
    device->SetMaterial(&material);
}

void QN_WaterRingLight::RestoreDeviceObjects()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = Colour(m_lightColour[0], m_lightColour[1], m_lightColour[2], m_lightColour[3]);
    light.Specular = Colour(1.0f, 1.0f, 1.0f, 0.0f);
    light.Direction = {m_lightDirection[0], m_lightDirection[1], m_lightDirection[2]};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    ApplyMaterial();
    device->SetFVF(D3DFVF_XYZ);
    device->SetTransform(D3DTS_VIEW, &m_waterView);
    device->SetTransform(D3DTS_WORLD, &m_gridWorld);
    SetLitWater(false);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    DisableStage(device, 0, false);
    DisableStage(device, 1, true);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    RebuildRipple();
    SetViewQuad(ViewQuad());
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        manager->OnResetDevice();
    CreateRenderTarget();
}

// A picture without size has no water to look at.
void QN_WaterRingLight::UpdateWaterProjection()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || GetWidth() == 0 || GetHeight() == 0)
        return;
    const SurfaceSize target = GetRenderTargetSize();
    const WaterVolume volume = WaterVolumeFor(
        static_cast<float>(target.width), static_cast<float>(target.height),
        static_cast<float>(GetWidth()), static_cast<float>(GetHeight()), WaterWidth());
    D3DXMatrixOrthoOffCenterRH(&m_projection, volume.left, volume.right, volume.bottom, volume.top,
                               kNearPlane, kFarPlane);
    device->SetTransform(D3DTS_PROJECTION, &m_projection);
}

// The picture lies on the water and follows the camera's drift and zoom; lit, the texture's
// colour shows unchanged and the light adds its highlights.
void QN_WaterRingLight::DrawGrid(const TextureHolder& texture)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view || !m_ripple.HasBuffers())
        return;
    SetViewQuad(ViewQuad());
    TextureUnderHighlights(device);
    device->SetTransform(D3DTS_WORLD, &m_gridWorld);
    D3DXMATRIX composed;
    view->ComposeWorld(&composed, m_gridWorld);
    composed = composed * view->View();
    const D3DXMATRIX world = WaterWorld(composed, m_waterView, m_ripple.Width(), m_ripple.Height(),
                                        GetWidth(), GetHeight());
    device->SetTransform(D3DTS_PROJECTION, &m_projection);
    device->SetTransform(D3DTS_VIEW, &m_gridWorld);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, texture.Get());
    m_ripple.Draw();
}

// A push that found no target captured nothing: no empty capture is drawn over the slide.
void QN_WaterRingLight::DrawBorders(bool skip)
{
    SetLitWater(true);
    if (CapturesSlide())
    {
        const TextureHolder captured = QN_2D_Light::PopRenderTarget(true);
        if (captured)
            DrawGrid(captured);
    }
    QN_2D_Light::DrawBorders(skip);
    SetLitWater(false);
}

void QN_WaterRingLight::DrawBackground(bool keep)
{
    SetLitWater(true);
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    if (CapturesSlide())
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        SelectTexture(device);
        QN_2D_Light::DrawBackground(keep);
        return;
    }
    const ImageQuad* background = GetBackgroundQuad();
    DrawGrid(background ? background->loaded.texture : TextureHolder());
}

void QN_WaterRingLight::DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect,
                                        int first, int count)
{
    SetRenderState(D3DRS_LIGHTING, FALSE);
    QN_2D_Light::DrawSpriteRange(item, effect, first, count);
    SetRenderState(D3DRS_LIGHTING, TRUE);
}

void QN_WaterRingLight::DrawMeshInstances(const MeshInstancesItem& item)
{
    SetRenderState(D3DRS_LIGHTING, FALSE);
    QN_2D_Light::DrawMeshInstances(item);
    SetRenderState(D3DRS_LIGHTING, TRUE);
}

void QN_WaterRingLight::DrawSpriteArray(const SpriteArrayItem& item)
{
    SetRenderState(D3DRS_LIGHTING, FALSE);
    QN_2D_Light::DrawSpriteArray(item);
    SetRenderState(D3DRS_LIGHTING, TRUE);
}

void QN_WaterRingLight::DrawTwoSidedMeshes(const MeshInstancesItem& item)
{
    SetRenderState(D3DRS_LIGHTING, FALSE);
    QN_2D_Light::DrawTwoSidedMeshes(item);
    SetRenderState(D3DRS_LIGHTING, TRUE);
}

void QN_WaterRingLight::DrawColorQuad(const QuadBuffer* quad)
{
    QN_2D_Light::DrawColorQuad(quad);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void QN_WaterRingLight::DrawScreenQuad(const ImageQuad& quad)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    QN_2D_Light::DrawScreenQuad(quad);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
