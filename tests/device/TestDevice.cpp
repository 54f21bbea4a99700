/*
 * Gives tests a real Direct3D 9 device on a hidden window, and ways to read back its picture and
 * to reset it. The constructor goes through window class, window, Direct3D object and device in
 * that order; the first step to fail is recorded by Fail and ends the construction with no device.
 * Tests therefore check Device() before use and print Describe() when it is null. The destructor
 * takes things down in the reverse order.
 */
#include "tests/device/TestDevice.h"

#include "document/device/CurrentDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
const wchar_t kWindowClass[] = L"QuorrixTestDeviceWindow";

bool RegisterWindowClass()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // The class is not unregistered here, so a second TestDevice in the same process finds it
    // already there, which counts as success.
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

D3DPRESENT_PARAMETERS PresentParameters(HWND window, UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    // For a windowed device this means the current display format, so the back buffer's format
    // depends on the desktop; ReadRenderTarget checks it for that reason.
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Present does not wait for the vertical blank, so tests are not held to the refresh rate.
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

// Copies a locked 32-bit surface row by row: the pitch may exceed the row.
void CopyRows(const D3DLOCKED_RECT& locked, UINT width, UINT height, std::vector<uint32_t>& out)
{
    out.resize(static_cast<size_t>(width) * height);
    const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Rows are packed tightly in the output. At a width of 3 a row has 12 bytes; if the pitch is
    // 16, row 1 is read from byte 16 and written at element 3.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * width],
                    bytes + static_cast<size_t>(y) * locked.Pitch, width * sizeof(uint32_t));
}
} // namespace

TestDevice::TestDevice(UINT width, UINT height)
{
    if (!RegisterWindowClass())
    {
        Fail("RegisterClassW", HRESULT_FROM_WIN32(GetLastError()));
        return;
    }
    // Never shown: a device renders into its back buffer whether or not the window is visible.
    m_window = CreateWindowExW(0, kWindowClass, L"Quorrix test device", WS_OVERLAPPEDWINDOW, 0, 0,
                               static_cast<int>(width), static_cast<int>(height), nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
    {
        Fail("CreateWindowExW", HRESULT_FROM_WIN32(GetLastError()));
        return;
    }
    m_d3d = DX_ComPtr<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    if (!m_d3d)
    {
        // Direct3DCreate9 reports failure only by returning null, so a general error code is
        // recorded.
        Fail("Direct3DCreate9", E_FAIL);
        return;
    }
    D3DPRESENT_PARAMETERS params = PresentParameters(m_window, width, height);
    // Hardware vertex processing is tried first, then software for adapters without it.
    // FPU_PRESERVE stops Direct3D from switching the thread's x87 unit to single precision, which
    // would change the results of double arithmetic in the tests.
    const DWORD flags[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE};
    HRESULT hr = E_FAIL;
    for (DWORD flag : flags)
    {
        hr = m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, flag, &params,
                                 &m_device);
        if (SUCCEEDED(hr))
            return;
    }
    // Reached only when both attempts failed; hr is that of the software attempt.
    Fail("CreateDevice", hr);
}

TestDevice::~TestDevice()
{
    // A device still published when it is gone would be used by the next test's loaders.
    if (GetCurrentDevice() == m_device.Get())
        SetCurrentDevice(nullptr);
    // The device goes before the window it presents to.
    m_device.Reset();
    m_d3d.Reset();
    if (m_window)
        DestroyWindow(m_window);
}

HRESULT TestDevice::Fail(const char* step, HRESULT hr)
{
    m_failedStep = step;
    m_result = hr;
    return hr;
}

std::string TestDevice::Describe() const
{
    // An empty step name is the sign of success. Otherwise the text reads like "CreateDevice
    // failed: 0x8876086c".
    if (m_failedStep.empty())
        return "device ready";
    char text[128];
    std::snprintf(text, sizeof text, "%s failed: 0x%08lx", m_failedStep.c_str(),
                  static_cast<unsigned long>(m_result));
    return text;
}

HRESULT TestDevice::ReadRenderTarget(std::vector<uint32_t>& pixels, UINT& width, UINT& height) const
{
    if (!m_device)
        return E_POINTER;
    // An ordinary render target cannot be locked, so it is first copied to a system memory
    // surface, which GetRenderTargetData requires to have the same size and format. The output
    // arguments are written only once every call that can fail has succeeded.
    DX_ComPtr<IDirect3DSurface9> target, copy;
    HRESULT hr = m_device->GetRenderTarget(0, &target);
    if (FAILED(hr))
        return hr;
    D3DSURFACE_DESC desc = {};
    target->GetDesc(&desc);
    // CopyRows assumes four bytes a pixel, which both of these formats have.
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
        return E_NOTIMPL;
    hr = m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                               D3DPOOL_SYSTEMMEM, &copy, nullptr);
    if (FAILED(hr))
        return hr;
    hr = m_device->GetRenderTargetData(target.Get(), copy.Get());
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked = {};
    hr = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr))
        return hr;
    CopyRows(locked, desc.Width, desc.Height, pixels);
    copy->UnlockRect();
    width = desc.Width;
    height = desc.Height;
    return S_OK;
}

HRESULT ResetDevice(IDirect3DDevice9* device)
{
    // Resets with the parameters the swap chain reports, so size and formats stay as they were.
    // The caller must first release everything it holds in D3DPOOL_DEFAULT, or Reset fails.
    DX_ComPtr<IDirect3DSwapChain9> chain;
    D3DPRESENT_PARAMETERS params = {};
    HRESULT hr = device->GetSwapChain(0, &chain);
    if (SUCCEEDED(hr))
        hr = chain->GetPresentParameters(&params);
    chain.Reset(); // the swap chain's reference would hold the back buffer
    return FAILED(hr) ? hr : device->Reset(&params);
}
