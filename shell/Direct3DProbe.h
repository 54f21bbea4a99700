// Direct3D's answers about one device type of one adapter, with the application's veto.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "shell/DeviceProbe.h"

class CD3DScreensaver;

DeviceTypeCaps CapsOf(const D3DCAPS9& caps);

class Direct3DProbe : public DeviceProbe
{
public:
    Direct3DProbe(CD3DScreensaver& saver, UINT adapter, const D3DCAPS9& caps);

    // A windowed device checks its depth buffer against the desktop's format, the only display
    // format it runs in; a full-screen one against its own mode's format.
    void UseDisplayFormat(uint32_t displayFormat) { m_displayFormat = displayFormat; }

    bool AcceptsFullscreenFormat(uint32_t format) override;
    bool AcceptsWindowedFormat(uint32_t backBufferFormat, uint32_t desktopFormat) override;
    bool ConfirmsDevice(uint32_t behavior, uint32_t format) override;
    bool AcceptsDepthFormat(uint32_t depthFormat, uint32_t format) override;

private:
    CD3DScreensaver& m_saver;
    IDirect3D9* m_d3d;
    UINT m_adapter;
    const D3DCAPS9& m_caps;
    uint32_t m_displayFormat = 0;
};
