/*
 * Holds one global device pointer with no reference counting and no locking.
 */
#include "document/device/CurrentDevice.h"

namespace
{
IDirect3DDevice9* g_currentDevice = nullptr;
} // namespace

IDirect3DDevice9* GetCurrentDevice()
{
    return g_currentDevice;
}

void SetCurrentDevice(IDirect3DDevice9* device)
{
    g_currentDevice = device;
}
