// The saver of the shell tests that make real devices: its monitors and adapters listed as
// Create lists them, in a chosen mode, with the test's own window as the main window.
#pragma once

#include "shell/MoireScreensaver.h"

class DeviceSaver : public CMoireScreensaver
{
public:
    DeviceSaver(SaverMode mode, HWND window)
    {
        m_mode = mode;
        m_mainWindow = window;
        m_monitorCount = ListMonitors(m_monitors);
        m_monitors[0].window = window;
        m_d3d = DX_ComPtr<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    }
    ~DeviceSaver() override { ReleaseUnits(); }

    bool Listed() { return m_d3d && SUCCEEDED(EnumerateAdapters()) && HasUsableAdapter(); }
    void UnlinkMonitors()
    {
        for (auto& monitor : m_monitors)
            monitor.adapterIndex = -1;
    }
    void DropMonitors() { m_monitorCount = 0; }
    void DisableHardware() { m_adapters[0]->stored.disableHardware = true; }
    void Create() { CreateDevices(); }
    int Units() const { return m_unitCount; }
    const RenderUnit& Unit(int index) const { return m_units[index]; }
    const AdapterRecord& Adapter(int index) const { return *m_adapters[index]; }
};
