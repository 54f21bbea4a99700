// Test-only fault injection on a real device. The hook gives the device a copy of its own table
// of methods in which CreateTexture and SetRenderTarget pass through the hook first, so that a
// test can count the textures made or refuse those calls, while every other call reaches the
// device unchanged. The device gets its own table back when the hook goes. One hook at a time.
//
//     DeviceCallHook hook(device);
//     hook.RefuseTexturesAfter(1); // the second texture creation fails
#pragma once

#include "document/platform/Platform.h"

#include <vector>

class DeviceCallHook
{
public:
    explicit DeviceCallHook(IDirect3DDevice9* device);
    ~DeviceCallHook();
    DeviceCallHook(const DeviceCallHook&) = delete;
    DeviceCallHook& operator=(const DeviceCallHook&) = delete;

    // Textures the device made while hooked, whoever asked (D3DX's loaders included).
    int TexturesCreated() const { return m_texturesCreated; }
    // The next `allowed` texture creations reach the device; every later one fails with
    // D3DERR_OUTOFVIDEOMEMORY. A negative count refuses none (the start).
    void RefuseTexturesAfter(int allowed) { m_texturesAllowed = allowed; }
    // While set, every SetRenderTarget fails with D3DERR_INVALIDCALL and binds nothing.
    void RefuseRenderTargets(bool refuse) { m_refuseRenderTargets = refuse; }

private:
    static HRESULT WINAPI CreateTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                        UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DTexture9** texture, HANDLE* shared);
    static HRESULT WINAPI SetRenderTarget(IDirect3DDevice9* device, DWORD index,
                                          IDirect3DSurface9* surface);

    IDirect3DDevice9* m_device;
    void** m_ownTable;
    std::vector<void*> m_table;
    int m_texturesCreated = 0;
    int m_texturesAllowed = -1;
    bool m_refuseRenderTargets = false;
};
