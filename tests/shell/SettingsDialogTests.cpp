// The settings dialogs driven from outside, as a user would: the saver runs in Configure mode in
// its own process; the test finds its dialogs, sets their controls, presses their buttons and
// reads what reached the test prefix's registry.
#include "tests/shell/SaverProcess.h"
#include "tests/shell/TestSettingsKey.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace
{
// Upper limit for each wait in milliseconds. Waits return as soon as their condition holds, so a
// passing test seldom spends it.
constexpr DWORD kTimeout = 10000;
// The system's class for dialogs, message boxes included. It is shared by all the saver's dialogs,
// so a search also needs a title or an owner to tell them apart.
constexpr wchar_t kDialogClass[] = L"#32770";
// Control identifiers passed to GetDlgItem. They have to agree with the saver's dialogs, or the
// lookup yields a null handle and the messages reach no control.
constexpr int kPicturePosition = 1023;
constexpr int kDisplaySettings = 1006;
constexpr int kSoundSettings = 1007;
constexpr int kAdapterName = 2002;
constexpr int kRenderingInfo = 2003;
constexpr int kDisplayHelp = 2004;
constexpr int kDisableHardware = 2005;
constexpr int kModeList = 2011;
constexpr int kVolume = 1021;
constexpr int kMute = 1022;

// A command reaches the dialog as a click would. Posted: a button that opens another modal
// dialog does not return before that one ends.
void Press(HWND dialog, int id, WORD notification = BN_CLICKED)
{
    // The message carries the identifier, the notification code and the control's handle, as a
    // real notification does. It goes to the dialog and not to the control, so it does not change
    // a check box or a selection by itself.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::wstring ItemText(HWND dialog, int id)
{
    return WindowTitle(GetDlgItem(dialog, id));
}

// The text of a combo box's selected item.
std::wstring SelectedText(HWND dialog, int id)
{
    const HWND combo = GetDlgItem(dialog, id);
    const LRESULT item = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected; that is carried on as a length of -1 and
    // ends in an empty string.
    const LRESULT length = item < 0 ? -1 : SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
    if (length < 0 || length > 200)
        return std::wstring();
    // Room for the 200 characters accepted above and the terminator. The system copies the text of
    // this combo box message between the processes.
    wchar_t text[201] = {};
    SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
    return text;
}

// Waits for the control's answer, unlike Press. Setting a selection with CB_SETCURSEL or a check
// mark with BM_SETCHECK does not notify the dialog, so a test that needs the dialog to react must
// also Press the control.
LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

// Shows the settings dialog of a saver started with the given arguments.
class SettingsDialog
{
public:
    // Starts the saver and waits for the dialog titled Quorrix. Window() is null if it does not
    // appear in time, which each test asserts before using it. Settings the saver should read must
    // be stored before this object is built.
    explicit SettingsDialog(const wchar_t* arguments = L"/c")
        : m_saver(arguments), m_dialog(m_saver.WaitForWindow(kDialogClass, L"Quorrix", kTimeout))
    {
    }
    HWND Window() const { return m_dialog; }
    SaverProcess& Saver() { return m_saver; }

    // Opens a dialog through one of the settings dialog's buttons.
    HWND Open(int button, const wchar_t* title)
    {
        Press(m_dialog, button);
        return m_saver.WaitForWindow(kDialogClass, title, kTimeout);
    }
    // Ends a dialog with a button and waits until it has gone.
    bool Close(HWND dialog, int button)
    {
        // The wait matters to callers that read the registry next: once the dialog is gone, its
        // button has been handled.
        Press(dialog, button);
        return WaitUntil([&] { return !IsWindow(dialog); }, kTimeout);
    }
    // Ends the settings dialog and with it the saver. Returns the exit code, which the tests
    // expect to be 0, or STILL_ACTIVE if the process outlives the timeout.
    DWORD Finish(int button)
    {
        Press(m_dialog, button);
        return m_saver.WaitForExit(kTimeout);
    }

private:
    // Must be declared before m_dialog: members are initialised in declaration order, and finding
    // the dialog needs the running process.
    SaverProcess m_saver;
    HWND m_dialog;
};
} // namespace

TEST(SettingsDialogs, WithoutSettingsShowsDefaultsAndCreatesTheScreenKey)
{
    // Declared before the dialog here and in the other tests, so it is destroyed after it, when
    // the saver process has already been ended.
    TestSettingsKey settings;
    SettingsDialog dialog;
    ASSERT_NE(dialog.Window(), nullptr) << "no settings dialog";
    EXPECT_EQ(Send(dialog.Window(), kPicturePosition, CB_GETCOUNT), 3);
    EXPECT_EQ(Send(dialog.Window(), kPicturePosition, CB_GETCURSEL), 2) << "fill is the default";
    EXPECT_EQ(SelectedText(dialog.Window(), kPicturePosition), L"Fill");

    // The dialog's start writes the per-screen values as they were read.
    EXPECT_EQ(settings.Dword(L"Screen 1", L"Width"), 0u);
    EXPECT_EQ(settings.Dword(L"Screen 1", L"Height"), 0u);
    EXPECT_EQ(settings.Dword(L"Screen 1", L"Format"), 0u);
    EXPECT_EQ(settings.Dword(L"Screen 1", L"Disable Hardware"), 0u);
    EXPECT_EQ(settings.Dword(L"", L"AllScreensSame"), 0u);
    DWORD type = 0;
    const auto id = settings.Raw(L"Screen 1", L"Adapter ID", &type);
    // An assertion and not an expectation, because the size check below dereferences the value.
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(id->size(), 16u);

    EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
    // The quotation marks belong to the value's name in the registry.
    EXPECT_FALSE(settings.Raw(L"", L"\"PicPos\"")) << "Cancel stores no picture position";
}

TEST(SettingsDialogs, FitAndOkStoresPicPosOne)
{
    TestSettingsKey settings;
    SettingsDialog dialog;
    ASSERT_NE(dialog.Window(), nullptr);
    // Entry 1 is chosen without notifying the dialog, so the saver has to read the selection from
    // the control when OK arrives. Finish waits for the process to end, so the registry is read
    // after any write.
    Send(dialog.Window(), kPicturePosition, CB_SETCURSEL, 1);
    EXPECT_EQ(dialog.Finish(IDOK), 0u);
    EXPECT_EQ(settings.Dword(L"", L"\"PicPos\""), 1u) << "the name carries its quotes";
    EXPECT_FALSE(settings.Raw(L"", L"PicPos")) << "no value without the quotes";
}

TEST(SettingsDialogs, StoredValuesOutOfRangeOrOfTheWrongKindFallBack)
{
    const struct
    {
        // Printed when the case fails, so it names the fault that would explain the failure, not
        // the expected behaviour.
        const char* fault;
        DWORD type;
        std::vector<BYTE> picPos;
        std::vector<BYTE> volume;
        LRESULT selection;
        LRESULT trackPosition;
    } cases[] = {
        {"in range values ignored", REG_DWORD, {0, 0, 0, 0}, {30, 0, 0, 0}, 0, 70},
        {"PicPos 3 and SoundVolume 101 used", REG_DWORD, {3, 0, 0, 0}, {101, 0, 0, 0}, 2, 0},
        {"huge values used", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x7F}, 2, 0},
        {"binary values read as numbers", REG_BINARY, {1, 0, 0, 0}, {30, 0, 0, 0}, 2, 0},
        {"short values read", REG_DWORD, {1, 0}, {30}, 2, 0},
        {"long values read", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, {30, 0, 0, 0, 0, 0, 0, 0}, 2, 0},
    };
    for (const auto& c : cases)
    {
        TestSettingsKey settings;
        // Both values share the case's type and are in place before the saver starts.
        settings.PutRaw(L"", L"\"PicPos\"", c.type, c.picPos);
        settings.PutRaw(L"", L"\"SoundVolume\"", c.type, c.volume);
        SettingsDialog dialog;
        ASSERT_NE(dialog.Window(), nullptr) << c.fault;
        EXPECT_EQ(Send(dialog.Window(), kPicturePosition, CB_GETCURSEL), c.selection) << c.fault;
        const HWND sound = dialog.Open(kSoundSettings, L"Sound Settings");
        ASSERT_NE(sound, nullptr) << c.fault;
        EXPECT_EQ(Send(sound, kVolume, TBM_GETPOS), c.trackPosition) << c.fault;
        EXPECT_TRUE(dialog.Close(sound, IDCANCEL)) << c.fault;
        EXPECT_EQ(dialog.Finish(IDCANCEL), 0u) << c.fault;
    }
}

// The bar runs opposite to the volume: position 0 stores 100, position 100 stores 0 and position
// 25 stores 75. The last case catches a missing subtraction, which would store 25.
TEST(SettingsDialogs, SoundDialogStoresOneHundredMinusTheBarAndMute)
{
    const struct { const char* fault; LRESULT position; bool mute; DWORD volume; } cases[] = {
        {"the bar's top not the loudest", 0, false, 100},
        {"the bar's bottom not silent", 100, true, 0},
        {"the bar stored as it stands", 25, false, 75},
    };
    for (const auto& c : cases)
    {
        TestSettingsKey settings;
        // A value the test never changes in the dialog; it must survive when OK writes the others.
        settings.PutDword(L"", L"\"SoundBalance\"", 80);
        SettingsDialog dialog;
        ASSERT_NE(dialog.Window(), nullptr) << c.fault;
        const HWND sound = dialog.Open(kSoundSettings, L"Sound Settings");
        ASSERT_NE(sound, nullptr) << c.fault;
        EXPECT_EQ(Send(sound, kVolume, TBM_GETPOS), 0) << c.fault << ": default volume 100";
        EXPECT_EQ(Send(sound, kMute, BM_GETCHECK), BST_UNCHECKED) << c.fault;
        Send(sound, kVolume, TBM_SETPOS, TRUE, c.position);
        Send(sound, kMute, BM_SETCHECK, c.mute ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_TRUE(dialog.Close(sound, IDOK)) << c.fault;
        // Read while the settings dialog is still open and before it is cancelled: OK in the sound
        // dialog stores its values at once, without waiting for the outer OK.
        EXPECT_EQ(settings.Dword(L"", L"\"SoundVolume\""), c.volume) << c.fault;
        EXPECT_EQ(settings.Dword(L"", L"\"MuteSound\""), c.mute ? 1u : 0u) << c.fault;
        EXPECT_EQ(settings.Dword(L"", L"\"SoundBalance\""), 80u) << c.fault << ": balance kept";
        EXPECT_EQ(dialog.Finish(IDCANCEL), 0u) << c.fault;
    }
}

// A stored volume of 40 puts the bar at 100 - 40 = 60. Moving it to 0 would store 100, so finding
// 40 afterwards shows that Cancel discarded the change.
TEST(SettingsDialogs, SoundDialogCancelStoresNothing)
{
    TestSettingsKey settings;
    settings.PutDword(L"", L"\"SoundVolume\"", 40);
    settings.PutDword(L"", L"\"MuteSound\"", 1);
    SettingsDialog dialog;
    ASSERT_NE(dialog.Window(), nullptr);
    const HWND sound = dialog.Open(kSoundSettings, L"Sound Settings");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(Send(sound, kVolume, TBM_GETPOS), 60);
    EXPECT_EQ(Send(sound, kMute, BM_GETCHECK), BST_CHECKED);
    Send(sound, kVolume, TBM_SETPOS, TRUE, 0);
    EXPECT_TRUE(dialog.Close(sound, IDCANCEL));
    EXPECT_EQ(settings.Dword(L"", L"\"SoundVolume\""), 40u);
    EXPECT_EQ(settings.Dword(L"", L"\"MuteSound\""), 1u);
    EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
}

TEST(SettingsDialogs, DisplayDialogDescribesTheAdapterAndListsItsModes)
{
    TestSettingsKey settings;
    SettingsDialog dialog;
    ASSERT_NE(dialog.Window(), nullptr);
    const HWND display = dialog.Open(kDisplaySettings, L"Display Settings");
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(ItemText(display, kAdapterName).empty());
    EXPECT_EQ(ItemText(display, kRenderingInfo),
              L"The screen saver can use hardware 3D rendering on this monitor.");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(display, kDisableHardware)));
    EXPECT_EQ(Send(display, kDisableHardware, BM_GETCHECK), BST_UNCHECKED);
    // Asserted because the steps below select entry 1. The test expects a display setup that
    // offers exactly one mode besides Automatic.
    ASSERT_EQ(Send(display, kModeList, CB_GETCOUNT), 2) << "Automatic and the one mode";
    EXPECT_EQ(Send(display, kModeList, CB_GETCURSEL), 0);
    EXPECT_EQ(SelectedText(display, kModeList), L"Automatic");
    // Selected only so that SelectedText can read the entry; the dialog is then cancelled.
    Send(display, kModeList, CB_SETCURSEL, 1);
    EXPECT_EQ(SelectedText(display, kModeList), L"1024 by 768, 32 bit color");
    EXPECT_TRUE(dialog.Close(display, IDCANCEL));
    EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
}

// Choices pass through two stages: OK in the display dialog hands them to the settings dialog, and
// OK there writes them. Each case makes the same choices and varies only the two buttons.
TEST(SettingsDialogs, DisplayChoicesReachTheRegistryOnlyThroughBothOks)
{
    const struct
    {
        const char* fault;
        int displayButton;
        int settingsButton;
        DWORD width, height, format, disabled;
    } cases[] = {
        {"display OK and settings OK lost the mode", IDOK, IDOK, 1024, 768, 22, 1},
        {"display Cancel did not restore the adapter", IDCANCEL, IDOK, 0, 0, 0, 0},
        {"settings Cancel after display OK stored the mode", IDOK, IDCANCEL, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        TestSettingsKey settings;
        SettingsDialog dialog;
        ASSERT_NE(dialog.Window(), nullptr) << c.fault;
        const HWND display = dialog.Open(kDisplaySettings, L"Display Settings");
        ASSERT_NE(display, nullptr) << c.fault;
        Send(display, kModeList, CB_SETCURSEL, 1);
        // Setting the selection did not notify the dialog, so the change is announced separately.
        Press(display, kModeList, CBN_SELCHANGE);
        // The mark is set before the click is announced, because the posted command does not
        // toggle the box and the dialog would otherwise find it unchecked.
        Send(display, kDisableHardware, BM_SETCHECK, BST_CHECKED);
        Press(display, kDisableHardware);
        // The click was posted, so its effect arrives later. The changed text shows that the
        // dialog has handled it, and only then is the mode selection worth checking.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return ItemText(display, kRenderingInfo) ==
                       L"The screen saver cannot be displayed on this monitor.";
            },
            kTimeout))
            << c.fault << ": no software renderer stands in for the disabled hardware";
        EXPECT_EQ(Send(display, kModeList, CB_GETCURSEL), 1) << c.fault << ": mode kept";
        EXPECT_TRUE(dialog.Close(display, c.displayButton)) << c.fault;
        EXPECT_EQ(dialog.Finish(c.settingsButton), 0u) << c.fault;
        EXPECT_EQ(settings.Dword(L"Screen 1", L"Width"), c.width) << c.fault;
        EXPECT_EQ(settings.Dword(L"Screen 1", L"Height"), c.height) << c.fault;
        EXPECT_EQ(settings.Dword(L"Screen 1", L"Format"), c.format) << c.fault;
        EXPECT_EQ(settings.Dword(L"Screen 1", L"Disable Hardware"), c.disabled) << c.fault;
    }
}

TEST(SettingsDialogs, DisplayDialogSelectsTheStoredModeOfThisAdapterOnly)
{
    const struct { const char* fault; bool otherAdapter; LRESULT selection; } cases[] = {
        {"the stored mode not selected", false, 1},
        {"another adapter's mode applied", true, 0},
    };
    for (const auto& c : cases)
    {
        TestSettingsKey settings;
        settings.PutDword(L"Screen 1", L"Width", 1024);
        settings.PutDword(L"Screen 1", L"Height", 768);
        settings.PutDword(L"Screen 1", L"Format", 22);
        // Without a stored ID the mode applies to the adapter in use, so entry 1 is expected. With
        // 16 bytes that are meant not to match this adapter, the stored mode is ignored and entry
        // 0, Automatic, stays selected.
        if (c.otherAdapter)
            settings.PutRaw(L"Screen 1", L"Adapter ID", REG_BINARY, std::vector<BYTE>(16, 0x5A));
        SettingsDialog dialog;
        ASSERT_NE(dialog.Window(), nullptr) << c.fault;
        const HWND display = dialog.Open(kDisplaySettings, L"Display Settings");
        ASSERT_NE(display, nullptr) << c.fault;
        EXPECT_EQ(Send(display, kModeList, CB_GETCURSEL), c.selection) << c.fault;
        EXPECT_TRUE(dialog.Close(display, IDCANCEL)) << c.fault;
        EXPECT_EQ(dialog.Finish(IDCANCEL), 0u) << c.fault;
    }
}

TEST(SettingsDialogs, DisplayHelpExplainsTheAdapter)
{
    TestSettingsKey settings;
    SettingsDialog dialog;
    ASSERT_NE(dialog.Window(), nullptr);
    const HWND display = dialog.Open(kDisplaySettings, L"Display Settings");
    ASSERT_NE(display, nullptr);
    // Opens a modal box, which is why the press has to be posted: a sent command would not return
    // until the box was closed.
    Press(display, kDisplayHelp);
    // The box exists before it has its texts: wait until it shows one.
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The settings and display dialogs have the same class, and the caption depends on the
            // adapter, so the box is recognised by being owned by the display dialog.
            for (const HWND window : dialog.Saver().WindowsOf(kDialogClass))
                if (GetWindow(window, GW_OWNER) == display)
                    box = window;
            return box != nullptr && !ItemText(box, 0xFFFF).empty();
        },
        kTimeout))
        << "no help box";
    EXPECT_FALSE(WindowTitle(box).empty()) << "the adapter's description is the caption";
    EXPECT_EQ(ItemText(box, 0xFFFF),
              L"This video adapter supports hardware 3D rendering.  This screen saver can be "
              L"displayed on this monitor.");
    // Closed from the innermost outwards, since each modal dialog holds up the one that opened it.
    EXPECT_TRUE(dialog.Close(box, IDOK));
    EXPECT_TRUE(dialog.Close(display, IDCANCEL));
    EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
}

TEST(SettingsDialogs, AnOwnerThatIsNoWindowStillGivesTheDialog)
{
    TestSettingsKey settings;
    // A number that should belong to no window, zero, and a number too large for 64 bits, with
    // both a colon and a space before the number. In each case the dialog must appear without an
    // owner and end normally.
    for (const wchar_t* arguments : {L"/c:123456789", L"/c 0", L"/c:99999999999999999999"})
    {
        SettingsDialog dialog(arguments);
        ASSERT_NE(dialog.Window(), nullptr) << testing::PrintToString(std::wstring(arguments));
        EXPECT_EQ(GetWindow(dialog.Window(), GW_OWNER), nullptr);
        EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
    }
}

TEST(SettingsDialogs, TheHostsWindowOwnsTheDialog)
{
    TestSettingsKey settings;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorrixTestSettingsHost";
    RegisterClassW(&windowClass);
    // Created without WS_VISIBLE, so it stays hidden; it only has to exist as an owner. Its
    // messages are dispatched by WaitUntil while the test waits for the saver.
    const HWND host = CreateWindowW(L"QuorrixTestSettingsHost", L"host", WS_OVERLAPPEDWINDOW, 0,
                                    0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr),
                                    nullptr);
    ASSERT_NE(host, nullptr);
    {
        // The handle is passed in decimal. The temporary string lives until the constructor has
        // returned, and by then the saver has been started with it. The inner scope ends the saver
        // before the host is destroyed, because destroying an owner also destroys the windows it
        // owns.
        SettingsDialog dialog(
            (L"/c:" + std::to_wstring(reinterpret_cast<uintptr_t>(host))).c_str());
        ASSERT_NE(dialog.Window(), nullptr);
        EXPECT_EQ(GetWindow(dialog.Window(), GW_OWNER), host);
        EXPECT_EQ(dialog.Finish(IDCANCEL), 0u);
    }
    DestroyWindow(host);
}
