/*
 * Keeps two equally sized render-target textures and moves drawing between them. Create fills both
 * slots and makes the one at m_index current; Swap flips the index, binds and clears the other
 * slot and returns the previous one. Swap saves nothing, so a caller that wants its own target
 * back calls BeginRender before it and EndRender after the last pass. There is one set of saved
 * surfaces, so these brackets do not nest.
 */
#include "document/device/RenderTargetPair.h"

#include "document/device/CurrentDevice.h"

namespace
{
constexpr D3DCOLOR kOpaqueBlack = 0xff000000;
constexpr D3DFORMAT kTargetFormat = D3DFMT_A8R8G8B8;

HRESULT BindLevel0(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    DX_ComPtr<IDirect3DSurface9> surface;
    const HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    return FAILED(hr) ? hr : device->SetRenderTarget(0, surface.Get());
}

HRESULT CopyLevel0(IDirect3DTexture9* from, IDirect3DTexture9* to)
{
    DX_ComPtr<IDirect3DSurface9> source, destination;
    HRESULT hr = from->GetSurfaceLevel(0, &source);
    if (SUCCEEDED(hr))
        hr = to->GetSurfaceLevel(0, &destination);
    if (FAILED(hr))
        return hr;
    // Null rectangles mean the whole surfaces, so a source of another size is stretched to fit;
    // the final 0 turns colour keying off.
    return D3DXLoadSurfaceFromSurface(destination.Get(), nullptr, nullptr, source.Get(), nullptr,
                                      nullptr, D3DX_FILTER_TRIANGLE, 0);
}
} // namespace

HRESULT CreateRenderTargetTexture(TexturePtr& texture, int width, int height)
{
    texture.Reset();
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || width <= 0 || height <= 0)
        return E_FAIL;
    return device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                                 D3DUSAGE_RENDERTARGET, kTargetFormat, D3DPOOL_DEFAULT, &texture,
                                 nullptr);
}

bool RenderTargetPair::Create(int width, int height)
{
    m_width = width;
    m_height = height;
    if (width <= 0 || height <= 0)
        return false;
    // The old pair goes first, so this object never holds two pairs at once.
    ReleaseTargets();
    for (TexturePtr& target : m_targets)
    {
        if (FAILED(CreateRenderTargetTexture(target, width, height)))
        {
            // Half a pair is no pair: the first target would only hold memory until the
            // next reset.
            ReleaseTargets();
            return false;
        }
    }
    m_current = m_targets[m_index];
    D3DSURFACE_DESC desc = {};
    if (SUCCEEDED(m_current->GetLevelDesc(0, &desc)))
    {
        m_width = static_cast<int>(desc.Width);
        m_height = static_cast<int>(desc.Height);
    }
    return true;
}

bool RenderTargetPair::Holds(int width, int height) const
{
    // Asks the textures themselves: m_width and m_height may hold a size that Create refused or
    // one that CreateFromTexture put back.
    for (const TexturePtr& target : m_targets)
    {
        D3DSURFACE_DESC desc = {};
        if (!target || FAILED(target->GetLevelDesc(0, &desc)))
            return false;
        const bool made = desc.Format == kTargetFormat && desc.Pool == D3DPOOL_DEFAULT &&
                          (desc.Usage & D3DUSAGE_RENDERTARGET) != 0;
        if (!made || static_cast<int>(desc.Width) != width ||
            static_cast<int>(desc.Height) != height)
            return false;
    }
    return static_cast<bool>(m_current);
}

void RenderTargetPair::CreateFromTexture(const TexturePtr& source, int width, int height)
{
    Create(width, height);
    if (!source || !m_current)
        return;
    m_width = width;
    m_height = height;
    CopyLevel0(source.Get(), m_current.Get());
}

void RenderTargetPair::ReleaseTargets()
{
    m_current.Reset();
    m_targets[0].Reset();
    m_targets[1].Reset();
}

TexturePtr RenderTargetPair::Swap()
{
    TexturePtr previous = std::move(m_current);
    // Alternates 0, 1, 0. The index outlives ReleaseTargets, so a later Create resumes at the same
    // slot.
    m_index = (m_index + 1) % 2;
    m_current = m_targets[m_index];
    IDirect3DDevice9* device = GetCurrentDevice();
    // Clears only after a successful bind; otherwise the clear would wipe whichever target was
    // still bound.
    if (device && m_current && SUCCEEDED(BindLevel0(device, m_current.Get())))
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kOpaqueBlack, 1.0f, 0);
    return previous;
}

HRESULT RenderTargetPair::BeginRender(const TexturePtr& target)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !target)
        return E_FAIL;
    m_saved.Save(device);
    HRESULT hr = BindLevel0(device, target.Get());
    // Direct3D 9 needs a depth surface at least as large as the target, so the old one is unbound
    // rather than left to mismatch.
    if (SUCCEEDED(hr))
        hr = device->SetDepthStencilSurface(nullptr);
    // A pass that did not begin has no end: the saved surfaces go back now, or their
    // references would keep the device from being reset.
    if (FAILED(hr))
        m_saved.Restore(device);
    return hr;
}

void RenderTargetPair::EndRender()
{
    m_saved.Restore(GetCurrentDevice());
}

void SavedRenderTarget::Save(IDirect3DDevice9* device)
{
    // Both calls add a reference. With no depth surface bound the second one fails, m_depth stays
    // empty and Restore binds null again.
    device->GetRenderTarget(0, &m_target);
    device->GetDepthStencilSurface(&m_depth);
}

void SavedRenderTarget::Restore(IDirect3DDevice9* device)
{
    // Without a saved target nothing is bound, as when EndRender is called twice. The references
    // are dropped even when there is no device.
    if (device && m_target)
    {
        device->SetRenderTarget(0, m_target.Get());
        device->SetDepthStencilSurface(m_depth.Get());
    }
    m_target.Reset();
    m_depth.Reset();
}
