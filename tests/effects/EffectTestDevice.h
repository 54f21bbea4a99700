// A Direct3D 9 HAL device on a hidden window for the effect tests, with the few helpers they
// share: textures from texels, render-target textures, read-back and screen quads.
#pragma once

#include "document/ComPtr.h"

#include <windows.h>
#include <d3d9.h>

#include <memory>
#include <vector>

class EffectTestDevice
{
public:
    EffectTestDevice();
    ~EffectTestDevice();
    EffectTestDevice(const EffectTestDevice&) = delete;
    EffectTestDevice& operator=(const EffectTestDevice&) = delete;

    // Null when no device could be made.
    IDirect3DDevice9* Get() const { return m_device.Get(); }

    // A managed A8R8G8B8 texture holding the texels (rows top to bottom).
    DX_ComPtr<IDirect3DTexture9> MakeTexture(UINT width, UINT height,
                                             const std::vector<D3DCOLOR>& texels) const;
    // A default-pool A8R8G8B8 render-target texture, bound as render target 0.
    DX_ComPtr<IDirect3DTexture9> MakeTarget(UINT width, UINT height) const;
    // The texels of level 0 of a render-target texture; empty on failure.
    std::vector<D3DCOLOR> ReadBack(IDirect3DTexture9* target) const;

    // A pre-transformed quad over a width x height target whose texture coordinates run 0-1
    // and hit texel centres (the half-pixel shift of D3D9's rasterisation rules).
    HRESULT DrawScreenQuad(UINT width, UINT height) const;

private:
    struct WindowDeleter
    {
        void operator()(HWND window) const;
    };
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> m_window;
    DX_ComPtr<IDirect3D9> m_d3d;
    DX_ComPtr<IDirect3DDevice9> m_device;
};

inline BYTE Red(D3DCOLOR c) { return static_cast<BYTE>(c >> 16); }
inline BYTE Green(D3DCOLOR c) { return static_cast<BYTE>(c >> 8); }
inline BYTE Blue(D3DCOLOR c) { return static_cast<BYTE>(c); }
inline BYTE Alpha(D3DCOLOR c) { return static_cast<BYTE>(c >> 24); }
