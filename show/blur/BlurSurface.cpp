/*
 * Builds the blur's two render targets and does the device work of a capture. BindFirstTarget
 * saves the bound surfaces and raises m_capturing, PreparePass then moves the drawing from target
 * to target, and RestoreSavedSurfaces binds the saved surfaces again and lowers the flag. The
 * targets are rebuilt on every quality change and on a device restore with a sized source.
 */
#include "show/blur/BlurSurface.h"

#include "document/device/CurrentDevice.h"

namespace
{
constexpr D3DCOLOR kTransparentBlack = 0x00000000;

HRESULT BindAndClear(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    DX_ComPtr<IDirect3DSurface9> surface;
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (SUCCEEDED(hr))
        hr = device->SetRenderTarget(0, surface.Get());
    if (SUCCEEDED(hr))
        hr = device->Clear(0, nullptr, D3DCLEAR_TARGET, kTransparentBlack, 1.0f, 0);
    return hr;
}
} // namespace

QVI_BlurSurface::QVI_BlurSurface() : m_qualityListener(&OnQualityChanged, this, &quality) {}

QVI_BlurSurface::~QVI_BlurSurface()
{
    ReleaseDeviceObjects();
    m_qualityListener.Detach();
}

void QVI_BlurSurface::OnQualityChanged(QVI_BlurSurface* surface)
{
    surface->CreateTargets();
}

void QVI_BlurSurface::ReleaseDeviceObjects()
{
    m_targets[0].Reset();
    m_targets[1].Reset();
}

void QVI_BlurSurface::RestoreDeviceObjects()
{
    // Without this test a source that has no size yet would get 1 x 1 targets.
    if (sourceWidth != 0 && sourceHeight != 0)
        CreateTargets();
}

HRESULT QVI_BlurSurface::CreateTargets()
{
    const BlurTargetSize size = ComputeBlurTargetSize(sourceWidth, sourceHeight, quality.value);
    m_blurWidth = size.width;
    m_blurHeight = size.height;
    // Both old targets go before anything can fail, so a failure leaves none rather than a pair of
    // mixed sizes. A 1920 x 1080 source at quality 50 gives 960 x 540.
    ReleaseDeviceObjects();
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    for (TexturePtr& target : m_targets)
    {
        const HRESULT hr =
            device->CreateTexture(m_blurWidth, m_blurHeight, 1, D3DUSAGE_RENDERTARGET,
                                  D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
        if (FAILED(hr))
        {
            ReleaseDeviceObjects();
            return hr;
        }
    }
    return S_OK;
}

bool QVI_BlurSurface::BindFirstTarget()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    // A second capture would save the blur's own target over the surfaces to restore.
    if (!device || !m_targets[0] || !m_targets[1] || m_capturing)
        return false;
    m_saved.Save(device);
    if (FAILED(BindAndClear(device, m_targets[0].Get())))
    {
        // The target may already be bound when the clear fails, so the saved surfaces are bound
        // again here too.
        RestoreSavedSurfaces();
        return false;
    }
    device->SetDepthStencilSurface(nullptr);
    m_capturing = true;
    return true;
}

void QVI_BlurSurface::SetSizeParameters()
{
    if (!effect)
        return;
    effect->SetFloat("TexW", static_cast<float>(m_blurWidth));
    effect->SetFloat("TexH", static_cast<float>(m_blurHeight));
}

bool QVI_BlurSurface::PreparePass(const BlurPass& pass)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !effect)
        return false;
    if (FAILED(BindAndClear(device, m_targets[pass.destination].Get())))
        return false;
    effect->SetTexture("Texture", m_targets[pass.source].Get());
    return SUCCEEDED(effect->SetTechnique(BlurTechniqueName(pass.technique)));
}

void QVI_BlurSurface::RestoreSavedSurfaces()
{
    m_saved.Restore(GetCurrentDevice());
    m_capturing = false;
}
