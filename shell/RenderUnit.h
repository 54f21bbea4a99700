// One Direct3D device the saver draws with: on one monitor in full screen, or in the preview or
// test window.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

constexpr int kMaxRenderUnits = 9;

struct RenderUnit
{
    UINT adapterIndex = 0;
    int monitorIndex = -1;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    DWORD behavior = 0;
    DX_ComPtr<IDirect3DDevice9> device;
    D3DPRESENT_PARAMETERS presentParams = {};
    bool deviceCreated = false;
    bool objectsRestored = false;
    qvi_string deviceDescription;
    qvi_string frameDescription;
};
