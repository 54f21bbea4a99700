// What the picture-pipeline device tests share: pictures made texel by texel, read-backs of
// textures, a plain fixed-function state, and the compiled blur effect.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <vector>

// A managed A8R8G8B8 texture of one level holding the texels row by row.
DX_ComPtr<IDirect3DTexture9> MakePicture(IDirect3DDevice9* device, UINT width, UINT height,
                                         const std::vector<D3DCOLOR>& texels);

// Level 0 of a render-target texture, row by row (empty when it cannot be read).
std::vector<D3DCOLOR> ReadTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture);

// Lighting, depth and culling off, point sampling, stage 0 taking the texture's colour.
void SetPlainState(IDirect3DDevice9* device);

// The compiled blur effect the build made; null when it is missing or does not load.
DX_ComPtr<ID3DXEffect> LoadBlurEffect(IDirect3DDevice9* device);

inline uint32_t Rgb(D3DCOLOR colour)
{
    return colour & 0x00ffffffu;
}
