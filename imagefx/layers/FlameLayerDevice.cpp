// The flame layer's device half: its render states, the fire quad's managed buffer, its
// placement and the fire drawn on it, and the heat distortion's pass before the borders.
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/layers/LayerDeviceStates.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectParameters.h"
#include "show/quads/QuadBuffer.h"

struct FlameDevice
{
    // The quad the fire is drawn on, in picture pixels.
    QuadBuffer fireQuad;
};

namespace
{
constexpr char kFireTechnique[] = "AsEffect";
// The fire's texture runs from its top (v 0) to just short of the pattern's bottom row.
constexpr float kFireBottomV = 0.95f;
constexpr float kInitialWidth = 800.0f;
constexpr float kInitialHeight = 600.0f;

// Stage 0 shows its texture as it is, stage 1 is off.
void SelectTextureStages(IDirect3DDevice9* device)
{
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}
} // namespace

void QN_FlameLight::DeviceDeleter::operator()(FlameDevice* device) const
{
    delete device;
}

void QN_FlameLight::CreateFireQuad()
{
    if (!m_device)
        m_device.reset(new FlameDevice);
    const float w = kInitialWidth, h = kInitialHeight, v = kFireBottomV;
    m_device->fireQuad.CreateWithVertices(
        {{0, 0, 0, 0, 0}, {w, 0, 0, 1, 0}, {0, h, 0, 0, v}, {w, h, 0, 1, v}});
}

void QN_FlameLight::PlaceFireQuad()
{
    if (!m_device || !m_device->fireQuad.vertexBuffer)
        return;
    const FireQuadSpan span = FireQuadFor(GetWidth(), GetHeight(), fireOffset.value);
    const float w = span.width, top = span.top, bottom = span.bottom;
    m_device->fireQuad.WritePositions({{0, top, 0}, {w, top, 0}, {0, bottom, 0}, {w, bottom, 0}});
}

// The fire's own effect draws the quad through "AsEffect"; without it, or without the quad,
// nothing burns.
void QN_FlameLight::DrawFire()
{
    EffectHolder& effect = m_fire.CompiledEffect();
    if (!effect || !m_device || !m_device->fireQuad.vertexBuffer)
        return;
    m_fire.SetFrameParams(m_device->fireQuad);
    SetEffectTechnique(effect, kFireTechnique);
    DrawWithEffect(m_device->fireQuad, effect);
}

void QN_FlameLight::RestoreDeviceObjects()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    SelectTextureStages(device);
    for (DWORD sampler = 0; sampler < 4; ++sampler)
    {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        manager->OnResetDevice();
    QN_2D_Light::SetViewQuad(ViewQuad());
    CreateRenderTarget();
}

void QN_FlameLight::DrawBorders(bool skip)
{
    // An empty capture (the push found no target) is not drawn.
    if (Distorts())
        m_distortion.Draw(*this, QN_2D_Light::PopRenderTarget(false));
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    QN_2D_Light::DrawBorders(skip);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}
