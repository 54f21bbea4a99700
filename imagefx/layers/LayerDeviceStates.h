// The device states the layer kinds' fixed-function passes set, one way for all of them. Windows
// only: included by the device files of this folder.
#pragma once

#include "document/device/CurrentDevice.h"
#include "document/platform/Platform.h"

// A render state of the current device; nothing while no device is current.
inline void SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (IDirect3DDevice9* device = GetCurrentDevice())
        device->SetRenderState(state, value);
}

// A texture-stage state of the device.
inline void SetStage(IDirect3DDevice9* device, DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                     DWORD value)
{
    device->SetTextureStageState(stage, state, value);
}
