// The render units: creating their devices, selecting one, rendering and presenting a frame on
// each, and releasing them.
#include "shell/ScreenSaver.h"

#include "document/device/CurrentDevice.h"

#include "shell/DeviceDescription.h"
#include "shell/Direct3DProbe.h"
#include "shell/FullscreenModeStart.h"
#include "shell/Registry.h"

namespace
{
constexpr HRESULT kErrNoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT kErrNoUsableDevice = static_cast<HRESULT>(0x82000005u);
// ErrorStringId has no entry for this code, so a failed hook shows the generic error text.
constexpr HRESULT kErrDeviceHook = static_cast<HRESULT>(0x8200000du);
constexpr HRESULT kErrCreateDevice = static_cast<HRESULT>(0x8200000eu);
constexpr HRESULT kErrNoPreview = static_cast<HRESULT>(0x8200000fu);
// "Could not reset the Direct3D device."
constexpr HRESULT kErrResetFailed = static_cast<HRESULT>(0x8200000cu);

// UnionRect leaves an empty rectangle out of the result, so joining one with a real rectangle
// gives the real one back unchanged.
RECT UnionOf(const RECT& a, const RECT& b)
{
    RECT both;
    UnionRect(&both, &a, &b);
    return both;
}
} // namespace

// Units are created before the windows are placed, because PlaceMonitorWindows reads each unit's
// monitor to work out the saver rectangle. The device hooks run last, and are skipped once the
// error flag is set.
void CD3DScreensaver::CreateDevices()
{
    m_windowed = m_mode != SaverMode::FullScreen;
    if (m_windowed)
        CreateWindowedUnits();
    else
        CreateFullscreenUnits();
    PlaceMonitorWindows();
    if (!m_errorFlag)
        StartUnits();
    // Showing and moving windows can itself make Windows send mouse-move messages, so the count
    // starts again from zero once the windows are in place.
    m_mouseMoveCount = 0;
}

// Preview and test: one windowed unit on the main window, with the best adapter.
void CD3DScreensaver::CreateWindowedUnits()
{
    // A client rectangle starts at 0,0, so here both rectangles are in window coordinates. In
    // full-screen mode they come from monitor rectangles, in desktop coordinates.
    GetClientRect(m_mainWindow, &m_saverRect);
    m_renderRect = m_saverRect;
    const int best = FindBestAdapter();
    // A negative index means that no adapter was found. It has to be caught before it is used as
    // an array index or cast to UINT.
    if (best < 0)
    {
        EnterErrorState(kErrCreateDevice);
        return;
    }
    m_adapters[best]->window = m_mainWindow;
    // The unit is built in the slot just past the live ones, and the count goes up after success
    // alone. Loops up to m_unitCount therefore do not meet a half-made unit.
    RenderUnit& unit = m_units[m_unitCount];
    unit = RenderUnit();
    unit.adapterIndex = static_cast<UINT>(best);
    if (SUCCEEDED(CreateWindowedUnit(unit)))
    {
        ++m_unitCount;
        return;
    }
    unit = RenderUnit();
    EnterErrorState(m_mode == SaverMode::Preview ? kErrNoPreview : kErrCreateDevice);
}

// All screens are the same: only the best adapter draws, every other monitor stays black.
void CD3DScreensaver::CreateFullscreenUnits()
{
    const int best = FindBestAdapter();
    // Each adapter's flag is written, whatever it held before. With best = -1 the test i != best
    // is true for all of them, so the loop below creates no unit.
    for (int i = 0; i < m_adapterCount; ++i)
        m_adapters[i]->stored.leaveBlack = i != best;
    if (best < 0)
        EnterErrorState(kErrNoCompatibleDevices);
    for (int m = 0; m < m_monitorCount && m_unitCount < kMaxRenderUnits; ++m)
    {
        const int index = m_monitors[m].adapterIndex;
        // A negative index marks a monitor without an adapter record, which gets no unit.
        if (index < 0)
            continue;
        AdapterRecord& adapter = *m_adapters[index];
        // With hardware disabled, no usable software device and the reference device not allowed,
        // there is nothing left to draw with, so the monitor stays black instead of raising an
        // error.
        if (adapter.stored.disableHardware && !adapter.flags.usableSoftware &&
            !m_allowReferenceDevice)
            adapter.stored.leaveBlack = true;
        if (adapter.stored.leaveBlack || adapter.devices.empty())
            continue;
        adapter.window = m_monitors[m].window;
        RenderUnit& unit = m_units[m_unitCount];
        unit = RenderUnit();
        unit.adapterIndex = static_cast<UINT>(index);
        // A failed unit does not end the loop. Its slot is cleared and, as the count has not
        // moved, is used again for the next monitor that qualifies.
        if (SUCCEEDED(CreateFullscreenUnit(unit)))
            ++m_unitCount;
        else
        {
            unit = RenderUnit();
            EnterErrorState(kErrCreateDevice);
        }
    }
}

void CD3DScreensaver::PlaceMonitorWindows()
{
    for (int m = 0; m < m_monitorCount; ++m)
    {
        MonitorRecord& monitor = m_monitors[m];
        MONITORINFO info = {};
        // GetMonitorInfoW requires cbSize to be set before the call. If the call fails, the screen
        // rectangle found earlier is kept.
        info.cbSize = sizeof(info);
        if (monitor.monitor && GetMonitorInfoW(monitor.monitor, &info))
            monitor.screenRect = info.rcMonitor;
        if (m_mode == SaverMode::FullScreen && monitor.window)
        {
            const RECT& r = monitor.screenRect;
            SetWindowPos(monitor.window, HWND_TOPMOST, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, SWP_NOACTIVATE);
        }
    }
    if (m_mode != SaverMode::FullScreen)
        return;
    for (int u = 0; u < m_unitCount; ++u)
    {
        const RECT& r = m_monitors[m_units[u].monitorIndex].screenRect;
        // The first unit replaces the old rectangle, so nothing from an earlier layout is joined
        // in. Units on (0,0)-(1920,1080) and (1920,0)-(3840,1080) give (0,0)-(3840,1080). With no
        // units the rectangle stays as it was.
        m_saverRect = u == 0 ? r : UnionOf(m_saverRect, r);
    }
}

// The application's part of a new device: its hooks, then the device texts.
void CD3DScreensaver::StartUnits()
{
    for (int u = 0; u < m_unitCount; ++u)
        StartUnitObjects(u);
    DescribeDevices();
}

// One unit's device hooks; a failing hook leaves the unit not created or not restored.
void CD3DScreensaver::StartUnitObjects(int u)
{
    RenderUnit& unit = m_units[u];
    // The hooks take no unit argument, so the unit has to be the selected one before they run.
    SelectUnit(u);
    if (FAILED(OnDeviceCreated()))
    {
        EnterErrorState(kErrDeviceHook);
        return;
    }
    // Each flag is set once its hook has succeeded, and ReleaseUnitDevices calls the matching
    // clean-up hook for set flags alone. If RestoreDeviceObjects fails, this flag stays set and
    // OnDeviceDestroyed still runs at release.
    unit.deviceCreated = true;
    if (FAILED(RestoreDeviceObjects()))
    {
        EnterErrorState(kErrDeviceHook);
        return;
    }
    unit.objectsRestored = true;
}

// Picks the adapter's device for the wanted mode and notes its type and monitor in the unit. The
// result points into adapter.devices, so it is not the caller's to free and must not outlive a
// change to that list. It is null, with the unit untouched, when no device qualifies.
DeviceRecord* CD3DScreensaver::TakeUnitDevice(RenderUnit& unit, bool fullscreen)
{
    AdapterRecord& adapter = *m_adapters[unit.adapterIndex];
    const auto choose = fullscreen ? ChooseFullscreenDevice : ChooseWindowedDevice;
    const auto chosen =
        choose(SummarizeDevices(adapter), adapter.stored.disableHardware, m_allowReferenceDevice);
    if (!chosen)
        return nullptr;
    adapter.chosenDevice = *chosen;
    DeviceRecord& device = adapter.devices[*chosen];
    unit.deviceType = device.type;
    unit.monitorIndex = adapter.monitorIndex;
    return &device;
}

HRESULT CD3DScreensaver::CreateFullscreenUnit(RenderUnit& unit)
{
    DeviceRecord* const taken = TakeUnitDevice(unit, true);
    if (!taken)
        return kErrNoUsableDevice;
    DeviceRecord& device = *taken;
    AdapterRecord& adapter = *m_adapters[unit.adapterIndex];

    RegistryStore settings(m_settingsKeyPath ? m_settingsKeyPath : L"");
    FullscreenStartDesc desc;
    desc.modes = &device.modes;
    desc.softwareDevice = device.type == D3DDEVTYPE_SW;
    desc.desktopWidth = adapter.desktopMode.Width;
    desc.desktopHeight = adapter.desktopMode.Height;
    // Without a settings path the store pointer is null, although the local store object exists
    // either way.
    desc.store = m_settingsKeyPath ? &settings : nullptr;
    desc.monitorIndex = adapter.monitorIndex;
    std::memcpy(&desc.adapterId, &adapter.identifier.DeviceIdentifier, sizeof(GUID));
    // The lambda makes one attempt at one mode. Each attempt overwrites the unit's present
    // parameters and behavior, so after a success they describe the device that now exists.
    const FallbackResult outcome = StartFullscreenMode(
        desc, adapter.stored,
        [&](const ModeRecord& mode) { return CreateFullscreenDevice(unit, adapter, mode); });
    // The index is stored after a failure too, when it names the last mode tried.
    device.chosenMode = outcome.modeIndex;
    return outcome.result;
}

HRESULT CD3DScreensaver::CreateFullscreenDevice(RenderUnit& unit, const AdapterRecord& adapter,
                                                const ModeRecord& mode)
{
    D3DPRESENT_PARAMETERS& params = unit.presentParams;
    params = D3DPRESENT_PARAMETERS();
    params.BackBufferWidth = mode.width;
    params.BackBufferHeight = mode.height;
    params.BackBufferFormat = static_cast<D3DFORMAT>(mode.format);
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.SwapEffect = m_fullscreenSwapEffect;
    params.hDeviceWindow = adapter.window;
    params.Windowed = FALSE;
    params.EnableAutoDepthStencil = m_useDepthBuffer;
    params.AutoDepthStencilFormat = static_cast<D3DFORMAT>(mode.depthFormat);
    // Kept modes carry no refresh rate, so Direct3D is left to pick one.
    params.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    // Present waits for the vertical retrace, which holds the frame rate to the monitor's refresh
    // rate.
    params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    unit.behavior = mode.behavior;

    D3DPRESENT_PARAMETERS used = params; // the device may write into the copy it is given
    // The main window is the focus window for each unit, while hDeviceWindow in the parameters
    // names the window the unit's picture appears in.
    HRESULT hr = m_d3d->CreateDevice(unit.adapterIndex, unit.deviceType, m_mainWindow,
                                     unit.behavior, &used, &unit.device);
    if (FAILED(hr))
        return hr;
    // A mode can still be refused after its device exists. The device is then let go, so that a
    // further attempt does not find the adapter held by this one.
    hr = ConfirmMode(unit.device.Get());
    if (FAILED(hr))
        unit.device.Reset();
    return hr;
}

HRESULT CD3DScreensaver::CreateWindowedUnit(RenderUnit& unit)
{
    const DeviceRecord* const taken = TakeUnitDevice(unit, false);
    if (!taken)
        return kErrNoUsableDevice;
    const DeviceRecord& device = *taken;
    const AdapterRecord& adapter = *m_adapters[unit.adapterIndex];

    const uint32_t desktopFormat = static_cast<uint32_t>(adapter.desktopMode.Format);
    Direct3DProbe probe(*this, unit.adapterIndex, device.caps);
    // The probe's display format starts as 0, so it must be set before ChooseWindowedFormat asks
    // about depth buffers.
    probe.UseDisplayFormat(desktopFormat);
    const auto setup = ChooseWindowedFormat(CapsOf(device.caps), probe, Requirements(),
                                            desktopFormat);
    if (!setup)
        return E_FAIL;

    D3DPRESENT_PARAMETERS& params = unit.presentParams;
    // Back-buffer width and height stay 0, which for a windowed device makes Direct3D take the
    // size of the device window's client area.
    params = D3DPRESENT_PARAMETERS();
    params.BackBufferFormat = static_cast<D3DFORMAT>(setup->backBufferFormat);
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.SwapEffect = m_windowedSwapEffect;
    params.hDeviceWindow = adapter.window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = m_useDepthBuffer;
    params.AutoDepthStencilFormat = static_cast<D3DFORMAT>(setup->setup.depthFormat);
    unit.behavior = setup->setup.behavior;

    // The unit keeps the parameters as requested, since a later reset or re-creation starts from
    // them again.
    D3DPRESENT_PARAMETERS used = params;
    return m_d3d->CreateDevice(unit.adapterIndex, unit.deviceType, m_mainWindow, unit.behavior,
                               &used, &unit.device);
}

// Makes one unit current by copying its device, back-buffer description and texts into the members
// that hold the current unit's state. Creating, rendering, presenting and releasing all go through
// here first.
void CD3DScreensaver::SelectUnit(int index)
{
    RenderUnit& unit = m_units[index];
    m_device.Assign(unit.device);
    // Cleared first, so that a unit without a device does not show the previous unit's back-buffer
    // size.
    m_backBufferDesc = D3DSURFACE_DESC();
    // The pointer is kept local because a Direct3D 9 device cannot be reset while references to
    // its back buffers are held.
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    if (m_device &&
        SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        backBuffer->GetDesc(&m_backBufferDesc);
    m_deviceStats = unit.deviceDescription;
    m_frameStats = unit.frameDescription;
    SelectMonitor(index);
    // A windowed unit keeps the client rectangle that CreateWindowedUnits stored.
    if (m_mode == SaverMode::FullScreen && unit.monitorIndex >= 0)
        m_renderRect = m_monitors[unit.monitorIndex].screenRect;
}

// Undoes StartUnitObjects in reverse order: restored objects first, then the created ones, then
// the device. Unit records and their count survive, so RecreateUnitDevices can build the devices
// again from the stored parameters.
void CD3DScreensaver::ReleaseUnitDevices()
{
    for (int u = 0; u < m_unitCount; ++u)
    {
        RenderUnit& unit = m_units[u];
        SelectUnit(u);
        if (unit.objectsRestored)
        {
            InvalidateDeviceObjects();
            unit.objectsRestored = false;
        }
        if (unit.deviceCreated)
        {
            OnDeviceDestroyed();
            unit.deviceCreated = false;
        }
        // The document side must not go on creating objects on a device that is gone.
        if (GetCurrentDevice() == unit.device.Get())
            SetCurrentDevice(nullptr);
        unit.device.Reset();
    }
    // Until this point m_device still refers to the last unit selected in the loop.
    m_device.Reset();
}

void CD3DScreensaver::ReleaseUnits()
{
    // Devices go before the Direct3D object that made them, and the count is cleared afterwards
    // because the release loop runs up to it.
    ReleaseUnitDevices();
    m_unitCount = 0;
    m_d3d.Reset();
}

// After a refused password: every unit's device again, as it was.
void CD3DScreensaver::RecreateUnitDevices()
{
    for (int u = 0; u < m_unitCount; ++u)
    {
        RenderUnit& unit = m_units[u];
        D3DPRESENT_PARAMETERS used = unit.presentParams;
        if (!m_d3d || FAILED(m_d3d->CreateDevice(unit.adapterIndex, unit.deviceType,
                                                 m_mainWindow, unit.behavior, &used,
                                                 &unit.device)))
        {
            EnterErrorState(kErrCreateDevice);
            // The unit stays in the list without a device. RenderUnitFrame passes over it and the
            // other units carry on.
            continue;
        }
        StartUnitObjects(u);
    }
}

void CD3DScreensaver::RenderFrame()
{
    // One clock reading serves both times, so they agree. At 10,000,000 ticks per second, 166,667
    // ticks since the last frame give about 0.0167 s.
    const LONGLONG now = ReadClockTicks();
    const double frequency = static_cast<double>(m_counterFrequency.QuadPart);
    m_appTime = static_cast<float>((now - m_clockBase) / frequency);
    m_elapsedTime = static_cast<float>((now - m_lastFrame) / frequency);
    m_lastFrame = now;
    OnFrameStart();
    // Runs after m_appTime is set, because the statistics interval is measured with it.
    UpdateFrameStats();

    // Drawing and presenting are separate passes, so a device found lost on the last unit still
    // keeps the earlier units from showing their part of the frame.
    for (int u = 0; u < m_unitCount; ++u)
        if (!RenderUnitFrame(u))
            return; // a lost device: nothing of this frame is presented
    for (int u = 0; u < m_unitCount; ++u)
    {
        SelectUnit(u);
        // The result is not looked at here. A device lost during Present is noticed by
        // TestCooperativeLevel in the next frame.
        if (m_device)
            m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

// False when the unit's device is lost, which abandons the whole frame.
bool CD3DScreensaver::RenderUnitFrame(int index)
{
    RenderUnit& unit = m_units[index];
    SelectUnit(index);
    // A unit without a device counts as done, so it does not hold back the others.
    if (!m_device)
        return true;
    const HRESULT level = m_device->TestCooperativeLevel();
    // A lost device cannot be reset yet. Direct3D reports D3DERR_DEVICENOTRESET once a reset is
    // possible, so until then frames are dropped.
    if (level == D3DERR_DEVICELOST)
        return false;
    if (level == D3DERR_DEVICENOTRESET)
        ResetUnitDevice(unit);
    Render();
    return true;
}

// Works on m_device, so the caller must have selected this same unit.
void CD3DScreensaver::ResetUnitDevice(RenderUnit& unit)
{
    AdapterRecord* adapter =
        unit.adapterIndex < kMaxAdapters ? m_adapters[unit.adapterIndex].get() : nullptr;
    // A windowed device runs in the desktop's mode, which may have changed since it was last read.
    if (m_windowed && adapter && m_d3d)
        m_d3d->GetAdapterDisplayMode(unit.adapterIndex, &adapter->desktopMode);
    // Direct3D 9 refuses a reset while default-pool resources exist. Clearing the flag keeps a
    // later release from invalidating the same objects twice.
    if (unit.objectsRestored)
    {
        InvalidateDeviceObjects();
        unit.objectsRestored = false;
    }
    D3DPRESENT_PARAMETERS used = unit.presentParams;
    // Objects are restored only after the reset itself succeeds. If either step fails the flag
    // stays false.
    if (SUCCEEDED(m_device->Reset(&used)) && SUCCEEDED(RestoreDeviceObjects()))
        unit.objectsRestored = true;
    else
        EnterErrorState(kErrResetFailed);
}

// The texts are stored in the units and reach m_deviceStats when SelectUnit next runs.
void CD3DScreensaver::DescribeDevices()
{
    for (int u = 0; u < m_unitCount; ++u)
    {
        RenderUnit& unit = m_units[u];
        unit.deviceDescription =
            DeviceDescription(static_cast<uint32_t>(unit.deviceType), unit.behavior,
                              AdapterDescription(*m_adapters[unit.adapterIndex]));
    }
}

void CD3DScreensaver::UpdateFrameStats()
{
    ++m_framesSinceStats;
    const float seconds = m_appTime - m_lastStatsTime;
    // The rate is averaged over a little more than a second: 90 frames in 1.5 s give 60. At
    // exactly 1.0 s counting goes on.
    if (seconds <= 1.0f)
        return;
    m_framesPerSecond = m_framesSinceStats / seconds;
    m_framesSinceStats = 0;
    m_lastStatsTime = m_appTime;
    for (int u = 0; u < m_unitCount; ++u)
    {
        RenderUnit& unit = m_units[u];
        // Zeroed so that a failed query gives a size of 0 x 0 instead of stray values.
        D3DDISPLAYMODE mode = {};
        if (m_d3d)
            m_d3d->GetAdapterDisplayMode(unit.adapterIndex, &mode);
        FrameStatsQuery query;
        query.framesPerSecond = m_framesPerSecond;
        query.width = mode.Width;
        query.height = mode.Height;
        query.format = static_cast<uint32_t>(mode.Format);
        query.useDepthBuffer = m_useDepthBuffer;
        query.depthFormat = static_cast<uint32_t>(unit.presentParams.AutoDepthStencilFormat);
        // RenderFrame selects each unit after this, so the new text is current in the same frame.
        unit.frameDescription = FrameDescription(query);
    }
}
