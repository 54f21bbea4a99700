// Drawing helpers of the effect tests on a TestDevice: textures from texels, render-target
// textures, read-back and screen quads.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <d3d9.h>

#include <vector>

// A managed A8R8G8B8 texture holding the texels (rows top to bottom); null on failure.
DX_ComPtr<IDirect3DTexture9> MakeTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                         const std::vector<D3DCOLOR>& texels);

// A default-pool A8R8G8B8 render-target texture, bound as render target 0 with a viewport over
// all of it; null on failure.
DX_ComPtr<IDirect3DTexture9> MakeTarget(IDirect3DDevice9* device, UINT width, UINT height);

// The texels of level 0 of a render-target texture; empty on failure.
std::vector<D3DCOLOR> ReadBack(IDirect3DDevice9* device, IDirect3DTexture9* target);

// A pre-transformed quad over a width x height target whose texture coordinates run 0-1 and hit
// texel centres (the half-pixel shift of D3D9's rasterisation rules).
HRESULT DrawScreenQuad(IDirect3DDevice9* device, UINT width, UINT height);

inline int Red(D3DCOLOR c)
{
    return static_cast<BYTE>(c >> 16);
}
inline int Green(D3DCOLOR c)
{
    return static_cast<BYTE>(c >> 8);
}
inline int Blue(D3DCOLOR c)
{
    return static_cast<BYTE>(c);
}
inline int Alpha(D3DCOLOR c)
{
    return static_cast<BYTE>(c >> 24);
}
