#include "shell/MoireScreensaver.h"

#include <commctrl.h>

#include "resources/resource.h"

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
