// The application on top of the framework: its title, settings key, device needs, settings
// dialog and scene.
#pragma once

#include "shell/ScreenSaver.h"

#include "shell/SettingsStore.h"
#include "show/scene/MonitorScene.h"

class CMoireScreensaver : public CD3DScreensaver
{
public:
    CMoireScreensaver();

    void ShowSettingsDialog() override;
    void ReadSettings() override;
    INT_PTR SoundDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT ConfirmDevice(const D3DCAPS9& caps, DWORD behavior, D3DFORMAT format) override;
    HRESULT Render() override;
    // The unit's scene becomes the current one, with the unit's device.
    void SelectMonitor(int index) override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;
    // Full screen and test window: the music graph for the main window.
    HRESULT OnStart() override;
    // One event of the music graph goes to the current scene.
    void OnMusicEvent(long) override;

    void SaveSettings();
    void ReloadSettings() { ReadSettings(); }
    INT_PTR SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    static CMoireScreensaver* Instance() { return s_application; }
    static const wchar_t* SettingsKeyPath();

private:
    SoundSettings m_soundDialog; // the sound dialog's copies while it is open
    // One scene per render unit; the one of the unit selected last is current.
    static constexpr int kSceneCount = 10;
    MonitorScene m_scenes[kSceneCount];
    MonitorScene* m_scene = nullptr;

    static CMoireScreensaver* s_application;
};

// Opens a web address of ours in the user's browser, through the shell's own handling of the
// address; anything but an http or https address is refused.
void OpenInBrowser(const wchar_t* address);
