// The program's own texts, read from Quorrix.scr as a user's system would load them.
#include "tests/shell/SaverProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Holds one load of the program file for the length of a test and gives its resources out by
// number. The handle is owned here and freed once, so an instance is used in place and not copied.
class SaverModule
{
public:
    // Loaded as a data file, the program's resources can be read while none of its code runs, not
    // even its entry point.
    SaverModule() : m_module(LoadLibraryExW(SaverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
    }
    ~SaverModule()
    {
        // The load may have failed, which leaves a null handle and nothing to free.
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE Get() const { return m_module; }
    std::wstring Text(UINT id) const
    {
        // Room for 599 characters and the terminator; LoadStringW cuts off anything longer. The
        // buffer starts zeroed, so an id with no string comes back empty and fails the comparison
        // under its own number.
        wchar_t text[600] = {};
        LoadStringW(m_module, id, text, 600);
        return text;
    }

private:
    HMODULE m_module;
};
} // namespace

TEST(ResourceTexts, AdapterTextsAreWordForWord)
{
    // The comparison is exact, so the two blanks between sentences count, as do small differences
    // in wording: 2207 begins with "The video adapter" where its neighbours have "This".
    const struct { UINT id; const wchar_t* text; } cases[] = {
        {2200, L"This video adapter supports hardware 3D rendering.  This screen saver can be displayed on this monitor."},
        {2201, L"This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in hardware.  A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
        {2202, L"This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in hardware or software.  This screen saver cannot be displayed on this monitor."},
        {2203, L"This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in hardware.  No software renderer is available.  This screen saver cannot be displayed on this monitor."},
        {2204, L"This video adapter does not support hardware 3D rendering.  A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
        {2205, L"This video adapter does not support hardware 3D rendering.  This screensaver requires functionality not available in the software renderer.  This screen saver cannot be displayed on this monitor."},
        {2206, L"This video adapter does not support hardware 3D rendering.  No software renderer is available.  This screen saver cannot be displayed on this monitor."},
        {2207, L"The video adapter supports hardware 3D rendering, but it has been disabled.  A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
        {2208, L"This video adapter supports hardware 3D rendering, but it has been disabled.  This screensaver requires functionality not available in the software renderer.  This screen saver cannot be displayed on this monitor."},
        {2209, L"This video adapter supports hardware 3D rendering, but it has been disabled.  No software renderer is available.  This screen saver cannot be displayed on this monitor."},
        {2210, L"The screen saver can use hardware 3D rendering on this monitor."},
        {2211, L"The screen saver can use software 3D rendering on this monitor."},
        {2212, L"The screen saver cannot be displayed on this monitor."},
    };
    SaverModule saver;
    // Stops here if the file did not load, so that a missing program is reported once and not as a
    // mismatch for each text.
    ASSERT_NE(saver.Get(), nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(saver.Text(c.id), c.text) << c.id;
}

TEST(ResourceTexts, DialogsAreInTheProgram)
{
    SaverModule saver;
    // Needed before the search: given a null module, FindResourceW looks in the running test
    // program instead of the saver.
    ASSERT_NE(saver.Get(), nullptr);
    // The dialogs are only looked up by number, not loaded or shown, so this proves that they are
    // present and says nothing about their contents.
    for (const UINT id : {106u, 200u, 2214u})
        EXPECT_NE(FindResourceW(saver.Get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)), nullptr)
            << "dialog " << id; // RT_DIALOG
}
