#include "shell/MoireScreensaver.h"

#include <commctrl.h>

#include "resources/resource.h"
#include "shell/Registry.h"

CMoireScreensaver* CMoireScreensaver::s_application = nullptr;

namespace
{
constexpr wchar_t kSettingsKeyPath[] = L"Software\\Velmora\\Quorrix Maker\\Screensaver\\";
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

// Until the scene draws, every frame is black.
HRESULT CMoireScreensaver::Render()
{
    IDirect3DDevice9* device = CurrentDevice();
    if (!device || FAILED(device->BeginScene()))
        return S_OK;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    device->EndScene();
    return S_OK;
}
