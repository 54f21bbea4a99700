// The screen-saver host's command line and the mode it selects.
#pragma once

#include <cstdint>

enum class SaverMode
{
    Configure = 0,
    Preview = 1,
    FullScreen = 2,
    Test = 3,
    ChangePassword = 4,
    NoAction = 5,
};

struct SaverCommand
{
    SaverMode mode = SaverMode::Configure;
    uint64_t parentWindow = 0; // the host's window number, 0 when none was given
};

// Skips the program path, then takes the first '/' or '-' and the letter after it.
SaverCommand ParseSaverCommandLine(const wchar_t* commandLine);
