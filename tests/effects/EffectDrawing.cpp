/*
 * Moves texels between vectors and Direct3D 9 textures and draws a textured quad in between: a
 * caller uploads its sources, makes a target, draws, then reads the target back. Making a target
 * also binds it on the device, so later draws land in it until another one is bound. Nothing is
 * kept here between calls; the device carries the shared state.
 */
#include "tests/effects/EffectDrawing.h"

#include <cstring>

namespace
{
struct ScreenVertex
{
    float x, y, z, rhw;
    float u, v;
};
// The flags must follow the field order of ScreenVertex: a screen position with rhw, then one pair
// of texture coordinates.
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
} // namespace

DX_ComPtr<IDirect3DTexture9> MakeTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                         const std::vector<D3DCOLOR>& texels)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    // The count is tested first, so the row copies below cannot read past the end of the vector.
    if (texels.size() != size_t(width) * height ||
        FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr)))
        return {};
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    // Copied row by row because Pitch, the byte distance between rows, may be larger than width x
    // 4.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &texels[y * width],
                    width * sizeof(D3DCOLOR));
    texture->UnlockRect(0);
    return texture;
}

DX_ComPtr<IDirect3DTexture9> MakeTarget(IDirect3DDevice9* device, UINT width, UINT height)
{
    DX_ComPtr<IDirect3DTexture9> target;
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr)))
        return {};
    DX_ComPtr<IDirect3DSurface9> surface;
    if (FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->SetRenderTarget(0, surface.Get())))
        return {};
    D3DVIEWPORT9 viewport = {0, 0, width, height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    return target;
}

std::vector<D3DCOLOR> ReadBack(IDirect3DDevice9* device, IDirect3DTexture9* target)
{
    D3DSURFACE_DESC desc;
    DX_ComPtr<IDirect3DSurface9> surface;
    DX_ComPtr<IDirect3DSurface9> copy;
    // A default-pool target cannot be locked here, so its texels go through a system-memory
    // surface, which GetRenderTargetData requires to have the same size and format.
    if (FAILED(target->GetLevelDesc(0, &desc)) || FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        FAILED(device->GetRenderTargetData(surface.Get(), copy.Get())))
        return {};
    D3DLOCKED_RECT locked;
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return {};
    std::vector<D3DCOLOR> texels(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&texels[y * desc.Width], static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * sizeof(D3DCOLOR));
    copy->UnlockRect();
    return texels;
}

HRESULT DrawScreenQuad(IDirect3DDevice9* device, UINT width, UINT height)
{
    // For width 16 the quad spans -0.5 to 15.5, so pixel 5 gets u = 5.5 / 16, the centre of texel
    // 5.
    const float right = float(width) - 0.5f;
    const float bottom = float(height) - 0.5f;
    const ScreenVertex quad[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f},
        {right, -0.5f, 0.0f, 1.0f, 1.0f, 0.0f},
        {-0.5f, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
        {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    // The positions are already in screen space, so a vertex shader set by an effect pass is
    // removed; its pixel shader stays.
    device->SetVertexShader(nullptr);
    device->SetFVF(kScreenVertexFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}
