#include "shell/MoireScreensaver.h"

#include <commctrl.h>

#include "resources/resource.h"
#include "shell/Registry.h"
#include "sound/MusicGraph.h"
#include "sound/SoundDevice.h"

CMoireScreensaver* CMoireScreensaver::s_application = nullptr;

namespace
{
constexpr wchar_t kSettingsKeyPath[] = L"Software\\Velmora\\Quorrix Maker\\Screensaver\\";

// Read again at every track, so a change made in the settings dialog meanwhile is heard.
MusicSettings ReadMusicSettings()
{
    RegistryStore store = SettingsKey();
    const SoundSettings sound = ReadSoundSettings(store);
    return MusicSettings{sound.volume, sound.balance, sound.muted};
}
} // namespace

const wchar_t* CMoireScreensaver::SettingsKeyPath()
{
    return kSettingsKeyPath;
}

CMoireScreensaver::CMoireScreensaver()
{
    s_application = this;
    InitCommonControls();
    m_settingsKeyPath = kSettingsKeyPath;
    LoadStringW(nullptr, IDS_TITLE, m_title, 200);
    m_useDepthBuffer = true;
    for (MonitorScene& scene : m_scenes)
        scene.Music().SetSettingsReader(ReadMusicSettings);
}

// The scene's water and glass effects perturb textures through bump-environment mapping with
// V8U8 offset maps; a device without both cannot draw them.
HRESULT CMoireScreensaver::ConfirmDevice(const D3DCAPS9& caps, DWORD, D3DFORMAT format)
{
    if (!(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) || !m_d3d)
        return E_FAIL;
    return SUCCEEDED(m_d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, format, 0,
                                              D3DRTYPE_TEXTURE, D3DFMT_V8U8))
               ? S_OK
               : E_FAIL;
}

void CMoireScreensaver::ReadSettings()
{
    RegistryStore store = SettingsKey();
    ReadScreenSettings(store);
}

void CMoireScreensaver::SaveSettings()
{
    RegistryStore store = SettingsKey();
    WriteScreenSettings(store);
}

void CMoireScreensaver::SelectMonitor(int index)
{
    if (index < 0 || index >= kSceneCount)
        return;
    m_scene = &m_scenes[index];
    m_scene->MakeCurrent(CurrentDevice());
}

// The unit's splash, then its document, then its slide show. A document that cannot be played
// puts the saver into its error state ("Could not load required media.").
HRESULT CMoireScreensaver::Render()
{
    if (!m_scene || !CurrentDevice())
        return S_OK;
    const HRESULT hr =
        m_scene->Render(m_appTime, static_cast<int>(GetPicturePosition()));
    if (FAILED(hr))
        EnterErrorState(hr);
    return S_OK;
}

// The sound device is started once, for the main window. A machine without one runs silently:
// that is not an error.
HRESULT CMoireScreensaver::RestoreDeviceObjects()
{
    StartDirectSound(MainWindow());
    return S_OK;
}

// Before a reset and at shut-down: the sound device plays at full volume and stops, the music
// graph goes, and the scene's device objects go; its next frame restores them and moves the
// playlist on.
HRESULT CMoireScreensaver::InvalidateDeviceObjects()
{
    SuspendPrimaryBuffer();
    StopMusic();
    ReleaseMusicGraph();
    if (m_scene)
        m_scene->InvalidateDeviceObjects();
    return S_OK;
}

HRESULT CMoireScreensaver::OnStart()
{
    if (Mode() == SaverMode::FullScreen || Mode() == SaverMode::Test)
        InitMusicGraph(MainWindow());
    return S_OK;
}

void CMoireScreensaver::OnMusicEvent(long)
{
    const long code = PollMusicEvent();
    if (m_scene)
        m_scene->OnMusicEvent(code);
}
