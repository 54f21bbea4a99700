/*
 * Builds textures from texel lists, reads render targets back into such lists, and prepares the
 * device state and effect for drawing. The two texture helpers are counterparts: both handle
 * texels row by row from the top and step through locked memory by its pitch. Failures come back
 * as a null pointer or an empty vector and not as a test failure, so a caller has to check the
 * result before using it.
 */
#include "tests/show/ShowTestHelpers.h"

#include <fstream>
#include <iterator>

DX_ComPtr<IDirect3DTexture9> MakePicture(IDirect3DDevice9* device, UINT width, UINT height,
                                         const std::vector<D3DCOLOR>& texels)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    // The count is checked first because the copy below takes width x height texels and would read
    // past the end of a shorter list.
    if (texels.size() != static_cast<size_t>(width) * height ||
        FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr)))
        return {};
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    for (UINT y = 0; y < height; ++y)
    {
        // Pitch is in bytes and can exceed width x 4, so the row's address is worked out in bytes
        // before the cast to texels.
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) +
                                                static_cast<size_t>(y) * locked.Pitch);
        for (UINT x = 0; x < width; ++x)
            row[x] = texels[static_cast<size_t>(y) * width + x];
    }
    texture->UnlockRect(0);
    return texture;
}

std::vector<D3DCOLOR> ReadTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    DX_ComPtr<IDirect3DSurface9> level;
    D3DSURFACE_DESC desc = {};
    // The order matters: each test relies on the pointer that the one before it has established.
    if (!texture || FAILED(texture->GetSurfaceLevel(0, &level)) || FAILED(level->GetDesc(&desc)))
        return {};
    DX_ComPtr<IDirect3DSurface9> copy;
    // A render target in the default pool cannot in general be locked for reading. Its pixels are
    // copied to a system-memory surface, which GetRenderTargetData requires to have the same size
    // and format.
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        FAILED(device->GetRenderTargetData(level.Get(), copy.Get())))
        return {};
    D3DLOCKED_RECT locked = {};
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return {};
    std::vector<D3DCOLOR> pixels;
    for (UINT y = 0; y < desc.Height; ++y)
    {
        const auto* row = reinterpret_cast<const D3DCOLOR*>(
            static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch);
        // Only desc.Width texels are taken, which drops any padding at the row's end. They are
        // read as 32 bits each, so the texture needs a 32-bit format.
        pixels.insert(pixels.end(), row, row + desc.Width);
    }
    copy->UnlockRect();
    return pixels;
}

void SetPlainState(IDirect3DDevice9* device)
{
    // With lighting on, the fixed pipeline would compute the colour from lights and materials.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

DX_ComPtr<ID3DXEffect> LoadBlurEffect(IDirect3DDevice9* device)
{
    std::ifstream file(QUORRIX_EFFECT_BLUR, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened yields no bytes, which the test below catches.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    DX_ComPtr<ID3DXEffect> effect;
    if (bytes.empty() ||
        FAILED(D3DXCreateEffect(device, bytes.data(), static_cast<UINT>(bytes.size()), nullptr,
                                nullptr, 0, nullptr, &effect, nullptr)))
        return {};
    return effect;
}
