/*
 * Feeds whole command lines, program path included, to ParseSaverCommandLine and compares the mode
 * and parent window it returns. The rows pin down how the path is skipped, which switch letters
 * count and which modes take a number. Each call stands alone, so the rows can be in any order.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SelectsTheModeAndParentWindow)
{
    const struct
    {
        // A quoted path is skipped whole, so its '-' and '/' are no switches; with no closing
        // quote the rest of the line belongs to the path and "/p 7" goes unseen. No switch means
        // Configure, an unknown or absent letter FullScreen.
        const wchar_t* line;
        SaverMode mode;
        // Zero when no number follows or the mode takes none, as with "/s 1234". Too many digits
        // wrap modulo 2^64, which gives the last row's value.
        uint64_t parent;
    } cases[] = {
        {L"Quorrix.scr /p 1234", SaverMode::Preview, 1234},
        {L"Quorrix.scr -P:1234", SaverMode::Preview, 1234},
        {L"Quorrix.scr /c", SaverMode::Configure, 0},
        {L"Quorrix.scr -C:5678", SaverMode::Configure, 5678},
        {L"Quorrix.scr /c foo 5", SaverMode::Configure, 5},
        {L"", SaverMode::Configure, 0},
        {L"Quorrix.scr", SaverMode::Configure, 0},
        {L"Quorrix.scr nothing here", SaverMode::Configure, 0},
        {L"Quorrix.scr /a 1234", SaverMode::ChangePassword, 1234},
        {L"Quorrix.scr /s", SaverMode::FullScreen, 0},
        {L"Quorrix.scr /S", SaverMode::FullScreen, 0},
        {L"Quorrix.scr /x", SaverMode::FullScreen, 0},
        {L"Quorrix.scr -", SaverMode::FullScreen, 0},
        {L"Quorrix.scr /t", SaverMode::Test, 0},
        {L"Quorrix.scr /r", SaverMode::NoAction, 0},
        {L"Quorrix.scr /n", SaverMode::NoAction, 0},
        {L"Quorrix.scr /s 1234", SaverMode::FullScreen, 0},
        {L"\"C:\\my-saver\\a/b.scr\" /p 42", SaverMode::Preview, 42},
        {L"\"C:\\my-saver\\a/b.scr\"", SaverMode::Configure, 0},
        {L"\"C:\\unclosed-/p 7", SaverMode::Configure, 0},
        {L"C:\\Program Files\\Quorrix.scr /t", SaverMode::Test, 0},
        // Unquoted, a path ends at its first blank: a '-' after it reads as a switch.
        {L"C:\\Program Files\\x-y.scr", SaverMode::FullScreen, 0},
        {L"Quorrix.scr /p 99999999999999999999999", SaverMode::Preview, 0x02C7E14AF67FFFFFu},
    };
    for (const auto& c : cases)
    {
        const SaverCommand command = ParseSaverCommandLine(c.line);
        EXPECT_EQ(command.mode, c.mode) << testing::PrintToString(std::wstring(c.line));
        EXPECT_EQ(command.parentWindow, c.parent) << testing::PrintToString(std::wstring(c.line));
    }
}

TEST(CommandLine, NullLineConfigures)
{
    // Null stays out of the table because a failing row builds a std::wstring from its line, which
    // a null pointer does not allow.
    EXPECT_EQ(ParseSaverCommandLine(nullptr).mode, SaverMode::Configure);
}
