// The screen-saver framework: modes, windows, the saver loop, stopping and the error state.
// One object per process; the window procedure reaches it through a process-wide pointer.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "document/holders/ComPtr.h"
#include "shell/AdapterRecord.h"
#include "shell/CommandLine.h"
#include "shell/DeviceProbe.h"
#include "shell/Monitors.h"
#include "shell/RenderUnit.h"

#include <memory>
#include <vector>

// Base of a saver: the framework's stages are methods here, and a derived class changes them by
// overriding the virtual ones. The settings side works on shared state: monitors name their
// adapter by index, each adapter record carries the stored choice for its screen, and the display
// dialog edits these records in place before WriteScreenSettings puts them in the store.
class CD3DScreensaver
{
public:
    CD3DScreensaver();
    virtual ~CD3DScreensaver() = default;
    CD3DScreensaver(const CD3DScreensaver&) = delete;
    CD3DScreensaver& operator=(const CD3DScreensaver&) = delete;

    virtual HRESULT Create(HINSTANCE instance);
    virtual int Run();
    virtual void ShowSettingsDialog() {}
    virtual void ReadSettings() {}
    virtual void PaintError(HWND window, HDC dc);
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The sound dialog's callback calls this through the base pointer, so it has to stay virtual
    // for a derived class's version to run. The default 0 tells the dialog manager that the
    // message was not handled.
    virtual INT_PTR SoundDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    virtual void DescribeDevices();
    virtual void UpdateFrameStats();
    virtual bool GetErrorText(HRESULT code, wchar_t* buffer, UINT bufferSize);
    virtual void SelectMonitor(int) {}
    // The HRESULT hooks from here on return S_OK by default, so a derived class overrides just the
    // stages it takes part in.
    virtual HRESULT OnBeforeEnumeration() { return S_OK; }
    virtual HRESULT ConfirmDevice(const D3DCAPS9&, DWORD, D3DFORMAT) { return S_OK; }
    virtual HRESULT ConfirmMode(IDirect3DDevice9*) { return S_OK; }
    virtual HRESULT OnStart() { return S_OK; }
    virtual HRESULT OnDeviceCreated() { return S_OK; }
    virtual HRESULT RestoreDeviceObjects() { return S_OK; }
    virtual HRESULT OnFrameStart() { return S_OK; }
    virtual HRESULT Render() { return S_OK; }
    virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
    virtual HRESULT OnDeviceDestroyed() { return S_OK; }
    virtual HRESULT OnShutdown() { return S_OK; }
    virtual void OnMusicEvent(long) {}

    SaverMode ParseCommandLine(const wchar_t* commandLine);
    HRESULT EnumerateAdapters();
    int FindBestAdapter() const;
    void CreateDevices();
    HRESULT CreateFullscreenUnit(RenderUnit& unit);
    HRESULT CreateWindowedUnit(RenderUnit& unit);
    void SelectUnit(int index);
    // Needs the monitor and adapter lists filled first: with no monitors it reads nothing but the
    // all-screens flag.
    void ReadScreenSettings(SettingsStore& store);
    void WriteScreenSettings(SettingsStore& store);
    void ShowDisplayDialog(HWND owner);
    INT_PTR DisplayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void SetupDisplayDialog(HWND dialog);
    void OnDisplayModeSelected(HWND dialog);
    HRESULT CreateSaverWindows();
    void ChangePassword();
    HRESULT RunSaverLoop();
    void StopSaver();
    void ShutdownSaver();
    void ReleaseUnits();
    HRESULT ShowErrorMessage(HRESULT code);
    void MoveErrorBox();

    SaverMode Mode() const { return m_mode; }
    HWND MainWindow() const { return m_mainWindow; }
    bool InErrorState() const { return m_errorFlag; }
    HRESULT ErrorCode() const { return m_errorCode; }
    IDirect3D9* Direct3D() const { return m_d3d.Get(); }
    IDirect3DDevice9* CurrentDevice() const { return m_device.Get(); }
    const D3DSURFACE_DESC& BackBufferDesc() const { return m_backBufferDesc; }

    static CD3DScreensaver* Instance() { return s_instance; }

protected:
    void EnterErrorState(HRESULT code);
    void RenderFrame();
    bool RenderUnitFrame(int index);
    void CreateWindowedUnits();
    void CreateFullscreenUnits();
    void ResetUnitDevice(RenderUnit& unit);
    void StartUnits();
    void StartUnitObjects(int unitIndex);
    void ReleaseUnitDevices();
    void RecreateUnitDevices();
    void PlaceMonitorWindows();
    HRESULT EnumerateAdapter(UINT index);
    void EnumerateDevice(UINT index, D3DDEVTYPE type, const std::vector<ModeRecord>& modes);
    // The device of the unit's adapter that a full-screen or a windowed unit uses, recorded as
    // the adapter's choice and the unit's type and monitor; null when no device will do.
    DeviceRecord* TakeUnitDevice(RenderUnit& unit, bool fullscreen);
    HRESULT CreateFullscreenDevice(RenderUnit& unit, const AdapterRecord& adapter,
                                   const ModeRecord& mode);
    bool IsDeviceTypeTried(D3DDEVTYPE type) const;
    DeviceRequirements Requirements() const;
    bool HasUsableAdapter() const;
    // May be null; the display dialog then shows an empty adapter name and a mode list with the
    // automatic entry alone.
    AdapterRecord* BestAdapter() const;
    void StartClock();
    void WaitForPreviewPause();
    void LoadPasswordCheck();
    bool IsInputEndingTheSaver(UINT message, WPARAM wParam, LPARAM lParam);
    // One pass of the saver loop that finds no message: a frame, or the error box's move.
    void RunFrameStep();
    void RunErrorBoxStep();

    SaverMode m_mode = SaverMode::Configure;
    HWND m_mainWindow = nullptr;
    // Becomes the owner of the settings dialog. The handle may name no window, so
    // ShowSettingsDialog checks it first.
    HWND m_parentWindow = nullptr;
    // Dialog templates are loaded from this module, whereas LoadText takes its strings from the
    // module that started the process.
    HINSTANCE m_instance = nullptr;
    bool m_previewPause = false;
    int m_mouseMoveCount = 0;
    bool m_olderWindows = false;
    HMODULE m_passwordModule = nullptr;
    BOOL(WINAPI* m_verifyPassword)(HWND) = nullptr;
    bool m_passwordDialogOpen = false;
    bool m_windowed = false;

    bool m_errorFlag = false;
    HRESULT m_errorCode = S_OK;
    wchar_t m_errorText[400] = {};

    // The first m_monitorCount entries are in use. An entry's adapterIndex points into m_adapters
    // and is negative for a monitor without an adapter.
    MonitorRecord m_monitors[kMaxMonitors];
    int m_monitorCount = 0;
    RenderUnit m_units[kMaxRenderUnits];
    int m_unitCount = 0;
    // The first m_adapterCount slots must hold a record, since the display dialog copies them
    // without a null test. Cancel assigns into the same records, so pointers to them stay valid.
    std::unique_ptr<AdapterRecord> m_adapters[kMaxAdapters];
    int m_adapterCount = 0;

    DX_ComPtr<IDirect3D9> m_d3d;
    // Declared after m_d3d, so it is destroyed before it: members go in reverse order.
    DX_ComPtr<IDirect3DDevice9> m_device;
    D3DSURFACE_DESC m_backBufferDesc = {};

    RECT m_saverRect = {};
    RECT m_renderRect = {};
    wchar_t m_title[200] = L"Screen Saver";
    bool m_allowReferenceDevice = false;
    bool m_softwareDeviceRegistered = false; // this saver plugs in no software rasteriser
    bool m_useDepthBuffer = false;
    bool m_multithreadedDevice = false;
    bool m_allScreensSame = true;
    const wchar_t* m_settingsKeyPath = nullptr;
    UINT m_minDepthBits = 16;
    UINT m_minStencilBits = 0;
    // DISCARD leaves the back buffer undefined after Present, so a full-screen frame must be drawn
    // whole; COPY keeps its contents but allows a single back buffer.
    D3DSWAPEFFECT m_fullscreenSwapEffect = D3DSWAPEFFECT_DISCARD;
    D3DSWAPEFFECT m_windowedSwapEffect = D3DSWAPEFFECT_COPY;

    float m_appTime = 0.0f;
    float m_elapsedTime = 0.0f;
    float m_framesPerSecond = 0.0f;
    qvi_string m_deviceStats;
    qvi_string m_frameStats;
    // The value that the settings store holds and the display dialog backs up, separate from
    // m_allScreensSame. It doubles as the fallback when read, so with nothing stored it stays as
    // it was.
    bool m_storedAllScreensSame = false;

private:
    LONGLONG ReadClockTicks() const;

    bool m_usePerformanceCounter = false;
    LARGE_INTEGER m_counterFrequency = {};
    LONGLONG m_clockBase = 0;
    LONGLONG m_lastFrame = 0;
    DWORD m_lastErrorBoxMove = 0;
    float m_lastStatsTime = 0.0f;
    DWORD m_framesSinceStats = 0;
    // The display dialog's copies for Cancel.
    std::vector<AdapterRecord> m_adapterBackup;
    bool m_allScreensSameBackup = false;

    static CD3DScreensaver* s_instance;
};

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Loads a module only from the system folder, never through the search path.
HMODULE LoadSystemModule(const wchar_t* fileName);
