/*
 * Reads the command line in one pass from left to right: past the program path, on to the first
 * switch mark, then a letter for the mode and, for some modes, a window number. Nothing is
 * reported as an error. Without a switch the command keeps its default, Configure, while an
 * unknown letter gives FullScreen.
 */
#include "shell/CommandLine.h"

namespace
{
const wchar_t* SkipProgramPath(const wchar_t* p)
{
    // Inside quotes, spaces and dashes belong to the path, so the '-' in "C:\my-savers\a.scr" is
    // not taken for a switch.
    if (*p == L'"')
    {
        ++p;
        while (*p && *p != L'"')
            ++p;
        return *p ? p + 1 : p;
    }
    while (*p && *p != L' ')
        ++p;
    return *p ? p + 1 : p;
}

SaverMode ModeForLetter(wchar_t letter)
{
    switch (letter)
    {
    case L'a': case L'A': return SaverMode::ChangePassword;
    case L'c': case L'C': return SaverMode::Configure;
    case L'n': case L'N':
    case L'r': case L'R': return SaverMode::NoAction;
    case L'p': case L'P': return SaverMode::Preview;
    case L't': case L'T': return SaverMode::Test;
    default: return SaverMode::FullScreen;
    }
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The first decimal number after p. Overlong numbers wrap in 64 bits like the host's own
// conversion would truncate them; they never overflow a signed type.
uint64_t ReadWindowNumber(const wchar_t* p)
{
    // Skipping whatever is not a digit makes "/p 1234" and "/p:1234" both give 1234.
    while (*p && !IsDigit(*p))
        ++p;
    uint64_t value = 0;
    for (; IsDigit(*p); ++p)
        value = value * 10u + static_cast<uint64_t>(*p - L'0');
    return value;
}
} // namespace

SaverCommand ParseSaverCommandLine(const wchar_t* commandLine)
{
    SaverCommand command;
    if (!commandLine)
        return command;
    const wchar_t* p = SkipProgramPath(commandLine);
    while (*p && *p != L'/' && *p != L'-')
        ++p;
    if (!*p)
        return command;
    ++p;
    command.mode = ModeForLetter(*p);
    const bool takesWindow = command.mode == SaverMode::ChangePassword ||
                             command.mode == SaverMode::Configure ||
                             command.mode == SaverMode::Preview;
    if (takesWindow && *p)
        command.parentWindow = ReadWindowNumber(p + 1);
    return command;
}
