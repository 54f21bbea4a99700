// The application on top of the framework: its title, settings key and scene.
#pragma once

#include "shell/ScreenSaver.h"

class CMoireScreensaver : public CD3DScreensaver
{
public:
    CMoireScreensaver();

    static CMoireScreensaver* Instance() { return s_application; }
    static const wchar_t* SettingsKeyPath();

private:
    static CMoireScreensaver* s_application;
};
