// A hidden window and one Direct3D 9 HAL device on it, for tests that need a real device
// (under Wine on a virtual display). Link quorrix_test_device to use it.
//
//     TestDevice device;
//     ASSERT_TRUE(device.Device()) << device.Describe();
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

class TestDevice
{
public:
    // A windowed device with a back buffer of width x height pixels in the desktop's format and
    // a D24S8 depth buffer. The device keeps the floating-point unit's precision, so double
    // arithmetic elsewhere in the test program is not affected.
    explicit TestDevice(UINT width = 64, UINT height = 64);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // Null when the window or the device could not be made.
    IDirect3DDevice9* Device() const { return m_device.Get(); }
    IDirect3D9* Direct3D() const { return m_d3d.Get(); }
    HWND Window() const { return m_window; }
    // The failing step and its result, for an assertion message.
    std::string Describe() const;

    // Copies render target 0 into pixels (row by row, 32 bits each: 0xAARRGGBB or 0xXXRRGGBB).
    HRESULT ReadRenderTarget(std::vector<uint32_t>& pixels, UINT& width, UINT& height) const;

private:
    HRESULT Fail(const char* step, HRESULT hr);

    HWND m_window = nullptr;
    DX_ComPtr<IDirect3D9> m_d3d;
    DX_ComPtr<IDirect3DDevice9> m_device;
    std::string m_failedStep;
    HRESULT m_result = S_OK;
};

// Resets the device with the presentation parameters of its own swap chain. It fails while a
// default-pool object, or a reference to the back buffer or the depth surface, is still held.
HRESULT ResetDevice(IDirect3DDevice9* device);
