#include "tests/device/DeviceCallHook.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The device's table as the extended interface has it (the plain one is its first 119 slots);
// copying all of it keeps a caller that asked for the extended interface working.
constexpr size_t kDeviceExMethods = 134;

DeviceCallHook* g_hook = nullptr;

// The slot of a virtual method in its interface's table. mingw-w64's g++ follows the Itanium
// C++ ABI, which stores a pointer to a virtual member as 1 + the slot's byte offset.
template <class Method>
size_t SlotOf(Method method)
{
    struct Raw
    {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(Method) == sizeof(Raw), "not an Itanium member pointer");
    std::memcpy(&raw, &method, sizeof raw);
    return (raw.pointer - 1) / sizeof(void*);
}

const size_t kCreateTextureSlot = SlotOf(&IDirect3DDevice9::CreateTexture);
const size_t kSetRenderTargetSlot = SlotOf(&IDirect3DDevice9::SetRenderTarget);

using CreateTextureCall = HRESULT(WINAPI*)(IDirect3DDevice9*, UINT, UINT, UINT, DWORD, D3DFORMAT,
                                           D3DPOOL, IDirect3DTexture9**, HANDLE*);
using SetRenderTargetCall = HRESULT(WINAPI*)(IDirect3DDevice9*, DWORD, IDirect3DSurface9*);

void**& TableOf(IDirect3DDevice9* device)
{
    return *reinterpret_cast<void***>(device);
}
} // namespace

DeviceCallHook::DeviceCallHook(IDirect3DDevice9* device)
    : m_device(device), m_ownTable(TableOf(device)),
      m_table(m_ownTable, m_ownTable + kDeviceExMethods)
{
    m_table[kCreateTextureSlot] = reinterpret_cast<void*>(&DeviceCallHook::CreateTexture);
    m_table[kSetRenderTargetSlot] = reinterpret_cast<void*>(&DeviceCallHook::SetRenderTarget);
    g_hook = this;
    TableOf(m_device) = m_table.data();
}

DeviceCallHook::~DeviceCallHook()
{
    TableOf(m_device) = m_ownTable;
    g_hook = nullptr;
}

HRESULT WINAPI DeviceCallHook::CreateTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                             UINT levels, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool, IDirect3DTexture9** texture,
                                             HANDLE* shared)
{
    DeviceCallHook& hook = *g_hook;
    if (hook.m_texturesAllowed == 0)
    {
        if (texture)
            *texture = nullptr;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    const auto create = reinterpret_cast<CreateTextureCall>(hook.m_ownTable[kCreateTextureSlot]);
    const HRESULT hr = create(device, width, height, levels, usage, format, pool, texture, shared);
    if (SUCCEEDED(hr))
    {
        ++hook.m_texturesCreated;
        if (hook.m_texturesAllowed > 0)
            --hook.m_texturesAllowed;
    }
    return hr;
}

HRESULT WINAPI DeviceCallHook::SetRenderTarget(IDirect3DDevice9* device, DWORD index,
                                               IDirect3DSurface9* surface)
{
    DeviceCallHook& hook = *g_hook;
    if (hook.m_refuseRenderTargets)
        return D3DERR_INVALIDCALL;
    const auto bind = reinterpret_cast<SetRenderTargetCall>(hook.m_ownTable[kSetRenderTargetSlot]);
    return bind(device, index, surface);
}
