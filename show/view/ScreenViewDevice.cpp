/*
 * Hands the matrices of the view and projection objects to the current Direct3D device, draws the
 * border bands and reads surface sizes. Every public function fetches the device anew, so a
 * missing one yields E_FAIL or an empty size instead of a call through null. Transforms stay set
 * on the device until something replaces them, so the order of the calls decides which ones a
 * later draw uses.
 */
#include "show/view/ScreenViewDevice.h"

#include "document/holders/ComPtr.h"
#include "document/device/CurrentDevice.h"

namespace
{
// No surface and a failed description both give the empty size, so callers need not tell them
// apart.
SurfaceSize SizeOf(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc = {};
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return {};
    return {desc.Width, desc.Height};
}

// Only the first arguments change; the stage's operations stay as they were.
void StageZeroFrom(IDirect3DDevice9* device, DWORD argument)
{
    device->SetTextureStageState(0, D3DTSS_COLORARG1, argument);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, argument);
}
} // namespace

HRESULT SetViewTransforms(const ScreenView& view)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    const HRESULT hr = device->SetTransform(D3DTS_VIEW, &view.View());
    return FAILED(hr) ? hr : device->SetTransform(D3DTS_PROJECTION, &view.Projection());
}

HRESULT SetWorldTransform(const ScreenView& view, const D3DXMATRIX& object)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    D3DXMATRIX world;
    view.ComposeWorld(&world, object);
    return device->SetTransform(D3DTS_WORLD, &world);
}

HRESULT ApplyProjectionTransforms(const ProjectionState& projection)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    device->SetTransform(D3DTS_WORLD, &projection.World());
    device->SetTransform(D3DTS_VIEW, &projection.View());
    return device->SetTransform(D3DTS_PROJECTION, &projection.Projection());
}

HRESULT DrawBorders(const ScreenView& view)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    SetViewTransforms(view);
    device->SetTransform(D3DTS_WORLD, &view.Placement());
    StageZeroFrom(device, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    HRESULT result = S_OK;
    for (int i = 0; i < ScreenView::kBorderCount; ++i)
    {
        // A strip of two triangles takes four vertices from each quad. A failed band does not keep
        // the rest from being drawn; the last failure is what the caller gets.
        const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, view.BorderQuad(i),
                                                   sizeof(ColorVertexXYZ));
        if (FAILED(hr))
            result = hr;
    }
    // Reached after failed draws too, so textured drawing that follows does not inherit the
    // diffuse arguments.
    StageZeroFrom(device, D3DTA_TEXTURE);
    return result;
}

SurfaceSize GetRenderTargetSize()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    DX_ComPtr<IDirect3DSurface9> target;
    if (!device || FAILED(device->GetRenderTarget(0, &target)))
        return {};
    return SizeOf(target.Get());
}

SurfaceSize GetBackBufferSize()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return {};
    return SizeOf(backBuffer.Get());
}
