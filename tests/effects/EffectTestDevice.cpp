/*
 * Owns a hidden window, the Direct3D 9 object and a device made on them, and offers texture,
 * target, read-back and quad helpers on that device. The constructor builds the three in that
 * order and reports no error itself: a failure shows as a null device. The helpers use the device
 * without testing it, so callers must check Get first. Making a target leaves it bound for the
 * draws that follow.
 */
#include "tests/effects/EffectTestDevice.h"

#include <cstring>

namespace
{
constexpr wchar_t kWindowClass[] = L"QuorrixEffectTestWindow";

// The window is created without WS_VISIBLE and never shown; it exists because the device needs a
// window to attach to. Returns null on failure.
HWND CreateHiddenWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass); // fails harmlessly when a second device registers again
    return CreateWindowW(kWindowClass, L"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

struct ScreenVertex
{
    float x, y, z, rhw;
    float u, v;
};
// Describes ScreenVertex to the device, so a change to the struct's fields needs the same change
// here.
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
} // namespace

// Called by the unique_ptr for a non-null window only. Windows requires DestroyWindow to run on
// the thread that created the window.
void EffectTestDevice::WindowDeleter::operator()(HWND window) const
{
    DestroyWindow(window);
}

// Members are destroyed in reverse order of declaration: the device, then the Direct3D object,
// then the window they were using.
EffectTestDevice::EffectTestDevice() : m_window(CreateHiddenWindow())
{
    m_d3d = DX_ComPtr<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    // Stops with m_device still null, which is how callers learn of the failure.
    if (!m_window || !m_d3d)
        return;
    D3DPRESENT_PARAMETERS present = {};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    // The back buffer can stay small because tests draw into textures from MakeTarget, whose size
    // does not depend on it.
    present.BackBufferWidth = 64;
    present.BackBufferHeight = 64;
    present.hDeviceWindow = m_window.get();
    // The result is not tested here; success is read from m_device. Hardware vertex processing is
    // requested, so an adapter without it gets no device.
    m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &m_device);
}

EffectTestDevice::~EffectTestDevice() = default;

DX_ComPtr<IDirect3DTexture9> EffectTestDevice::MakeTexture(UINT width, UINT height,
                                                     const std::vector<D3DCOLOR>& texels) const
{
    DX_ComPtr<IDirect3DTexture9> texture;
    // A vector of the wrong length gives null before any texture is created.
    if (texels.size() != size_t(width) * height ||
        FAILED(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       &texture, nullptr)))
        return {};
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    // The source rows are packed while the locked rows are Pitch bytes apart, so one memcpy for
    // the whole image would skew it whenever the two differ.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &texels[y * width],
                    width * sizeof(D3DCOLOR));
    texture->UnlockRect(0);
    return texture;
}

DX_ComPtr<IDirect3DTexture9> EffectTestDevice::MakeTarget(UINT width, UINT height) const
{
    DX_ComPtr<IDirect3DTexture9> target;
    if (FAILED(m_device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                       D3DPOOL_DEFAULT, &target, nullptr)))
        return {};
    DX_ComPtr<IDirect3DSurface9> surface;
    // The surface holder ends with this function, but the device keeps its own reference to the
    // bound target.
    if (FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(m_device->SetRenderTarget(0, surface.Get())))
        return {};
    // Covers the whole target with the full 0-1 depth range.
    D3DVIEWPORT9 viewport = {0, 0, width, height, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
    return target;
}

std::vector<D3DCOLOR> EffectTestDevice::ReadBack(IDirect3DTexture9* target) const
{
    D3DSURFACE_DESC desc;
    DX_ComPtr<IDirect3DSurface9> surface;
    DX_ComPtr<IDirect3DSurface9> copy;
    // The system-memory copy takes its size and format from the target itself, as
    // GetRenderTargetData needs them to match.
    if (FAILED(target->GetLevelDesc(0, &desc)) || FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                     D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        FAILED(m_device->GetRenderTargetData(surface.Get(), copy.Get())))
        return {};
    D3DLOCKED_RECT locked;
    if (FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return {};
    std::vector<D3DCOLOR> texels(size_t(desc.Width) * desc.Height);
    // Drops the padding at the end of each row, so the texel at (x, y) is at index y x Width + x.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&texels[y * desc.Width], static_cast<BYTE*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * sizeof(D3DCOLOR));
    copy->UnlockRect();
    return texels;
}

HRESULT EffectTestDevice::DrawScreenQuad(UINT width, UINT height) const
{
    // At width 64 the right edge is 63.5, which puts pixel 63 at u = 63.5 / 64, the centre of the
    // last texel.
    const float right = float(width) - 0.5f;
    const float bottom = float(height) - 0.5f;
    const ScreenVertex quad[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f},
        {right, -0.5f, 0.0f, 1.0f, 1.0f, 0.0f},
        {-0.5f, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
        {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    // Pre-transformed vertices take no vertex shader; a pixel shader already set stays in force.
    m_device->SetVertexShader(nullptr);
    m_device->SetFVF(kScreenVertexFvf);
    return m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}
