// The settings dialogs: the settings dialog of Configure mode, the display dialog and the sound
// dialog, and the per-screen settings they edit.
#include "shell/MoireScreensaver.h"

#include <commctrl.h>
#include <shellapi.h>

#include "resources/resource.h"
#include "shell/Registry.h"

#include <algorithm>
#include <cwchar>

namespace
{
constexpr wchar_t kPublisherAddress[] = L"https://www.velmora.example/quorrix-maker/";
constexpr int kMaxVolume = 100;
constexpr int kVolumeTicks = 10;
// The length counts the terminating null, so LoadText returns at most 499 characters here and cuts
// a longer help text.
constexpr int kHelpTextLength = 500;
constexpr int kStatusTextLength = 200;
// Listed in the order of the PicturePosition values, because the combo box index is cast to that
// type and back. The 8 includes the null: "Stretch" fills its row exactly.
constexpr wchar_t kPicturePositionNames[][8] = {L"Stretch", L"Fit", L"Fill"};

// No exception may unwind through the dialog manager's frames.
template <class Handler>
INT_PTR Guarded(Handler handler)
{
    try
    {
        return handler();
    }
    catch (...)
    {
        return 0;
    }
}

INT_PTR CALLBACK SettingsDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded([&] {
        CMoireScreensaver* saver = CMoireScreensaver::Instance();
        return saver ? saver->SettingsDlgProc(dialog, message, wParam, lParam) : 0;
    });
}

INT_PTR CALLBACK DisplayDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded([&] {
        CD3DScreensaver* saver = CD3DScreensaver::Instance();
        return saver ? saver->DisplayDlgProc(dialog, message, wParam, lParam) : 0;
    });
}

INT_PTR CALLBACK SoundDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded([&] {
        CD3DScreensaver* saver = CD3DScreensaver::Instance();
        return saver ? saver->SoundDlgProc(dialog, message, wParam, lParam) : 0;
    });
}

std::wstring LoadText(UINT id, int length)
{
    // LoadStringW writes up to length - 1 characters and a null, and returns the count without the
    // null; the resize drops the unused tail. A missing string gives an empty text. length must be
    // above 0, because LoadStringW treats 0 as a request for a pointer to the resource.
    std::wstring text(static_cast<size_t>(length), L'\0');
    const int loaded = LoadStringW(GetModuleHandleW(nullptr), id, &text[0], length);
    text.resize(loaded > 0 ? static_cast<size_t>(loaded) : 0);
    return text;
}

std::wstring DialogItemText(HWND dialog, int id)
{
    wchar_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

// The mode list's text of a mode, from the dialog's hidden "%d by %d, %d bit color" pattern.
std::wstring ModeText(const std::wstring& pattern, const ModeRecord& mode)
{
    // _snwprintf adds no null when it cuts the text, so it gets 127 of the 128 zeroed characters
    // and the last stays as terminator. The pattern must take three ints in this order: 1920, 1080
    // and 32 give "1920 by 1080, 32 bit color".
    wchar_t text[128] = {};
    _snwprintf(text, 127, pattern.c_str(), static_cast<int>(mode.width),
               static_cast<int>(mode.height), static_cast<int>(ColorBits(mode.format)));
    return text;
}

// Rebuilds the list from the chosen device's modes. The automatic entry goes in first because
// OnDisplayModeSelected takes item 0 for it; the other items carry their index in device.modes as
// item data.
void FillModeList(HWND dialog, const AdapterRecord* adapter)
{
    const HWND list = GetDlgItem(dialog, IDC_MODE_LIST);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const std::wstring automatic = DialogItemText(dialog, IDC_AUTOMATIC_TEXT);
    LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(automatic.c_str()));
    SendMessageW(list, CB_SETITEMDATA, item, static_cast<LPARAM>(-1));
    // Automatic stays selected unless a mode below matches the stored choice, so a stored mode
    // that the device no longer lists is shown as automatic while the stored values stay
    // unchanged.
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    if (!adapter || adapter->devices.empty())
        return;

    const std::wstring pattern = DialogItemText(dialog, IDC_MODE_FORMAT_TEXT);
    const DeviceRecord& device = adapter->devices[adapter->chosenDevice];
    for (size_t i = 0; i < device.modes.size(); ++i)
    {
        const ModeRecord& mode = device.modes[i];
        const std::wstring text = ModeText(pattern, mode);
        item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(list, CB_SETITEMDATA, item, static_cast<LPARAM>(i));
        const ScreenChoice& stored = adapter->stored;
        // Format counts too, as the same size can be listed in several formats.
        if (mode.width == stored.width && mode.height == stored.height &&
            mode.format == stored.format)
            SendMessageW(list, CB_SETCURSEL, item, 0);
    }
}

GUID AdapterId(const AdapterRecord& adapter)
{
    GUID id;
    std::memcpy(&id, &adapter.identifier.DeviceIdentifier, sizeof(GUID));
    return id;
}

// A command-line owner that is no window gives a dialog without an owner, not no dialog.
HWND UsableOwner(HWND owner)
{
    return owner && IsWindow(owner) ? owner : nullptr;
}
} // namespace

void OpenInBrowser(const wchar_t* address)
{
    // The null test must precede FromWide. A refused address is dropped without a message.
    if (!address || !IsWebAddress(FromWide(address)))
        return;
    ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// The subkey follows the monitor's place in the list, the record follows its adapterIndex: m = 1
// with adapterIndex 0 reads "Screen 2" into m_adapters[0]->stored. Current values serve as
// fallbacks, so missing ones change nothing.
void CD3DScreensaver::ReadScreenSettings(SettingsStore& store)
{
    m_storedAllScreensSame = ReadAllScreensSame(store, m_storedAllScreensSame);
    for (int m = 0; m < m_monitorCount; ++m)
    {
        const int index = m_monitors[m].adapterIndex;
        if (index >= 0 && m_adapters[index])
            ReadScreenChoice(store, m, AdapterId(*m_adapters[index]), m_adapters[index]->stored);
    }
}

void CD3DScreensaver::WriteScreenSettings(SettingsStore& store)
{
    StoreAllScreensSame(store, m_storedAllScreensSame);
    for (int m = 0; m < m_monitorCount; ++m)
    {
        // A monitor without an adapter is skipped, so values already stored under its subkey
        // remain.
        const int index = m_monitors[m].adapterIndex;
        if (index >= 0 && m_adapters[index])
            WriteScreenChoice(store, m, AdapterId(*m_adapters[index]), m_adapters[index]->stored);
    }
}

void CMoireScreensaver::ShowSettingsDialog()
{
    DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_SETTINGS), UsableOwner(m_parentWindow),
                    SettingsDialogThunk, 0);
}

INT_PTR CMoireScreensaver::SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    const HWND positions = GetDlgItem(dialog, IDC_PICTURE_POSITION);
    if (message == WM_INITDIALOG)
    {
        SetWindowTextW(dialog, m_title);
        // Saved before any edit so that ReloadSettings on Cancel has the values from before the
        // dialog opened to go back to.
        SaveSettings();
        for (const wchar_t* name : kPicturePositionNames)
            SendMessageW(positions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageW(positions, CB_SETCURSEL, static_cast<WPARAM>(GetPicturePosition()), 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam))
    {
    case IDOK:
    {
        const LRESULT selected = SendMessageW(positions, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is selected; the position then stays as it was. It
        // has to be set before SaveSettings.
        if (selected >= 0 && selected <= static_cast<LRESULT>(kPictureFill))
            SetPicturePosition(static_cast<PicturePosition>(selected));
        SaveSettings();
        EndDialog(dialog, IDOK);
        break;
    }
    case IDCANCEL:
        ReloadSettings();
        EndDialog(dialog, IDCANCEL);
        break;
    case IDC_DISPLAY_SETTINGS:
        ShowDisplayDialog(dialog);
        break;
    case IDC_SOUND_SETTINGS:
        // The sound dialog writes to the settings key on its own OK, without waiting for this
        // dialog's.
        DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_SOUND), dialog, SoundDialogThunk, 0);
        break;
    case IDC_WEBSITE:
        OpenInBrowser(kPublisherAddress);
        break;
    }
    return 1;
}

void CD3DScreensaver::ShowDisplayDialog(HWND owner)
{
    DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_DISPLAY), owner, DisplayDialogThunk, 0);
}

// Edits go straight into the best adapter's stored choice while the dialog is open. OK keeps them,
// Cancel copies the backup over them, and neither writes to the settings store.
INT_PTR CD3DScreensaver::DisplayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    AdapterRecord* adapter = BestAdapter();
    if (message == WM_INITDIALOG)
    {
        m_adapterBackup.clear();
        // Entry i copies the record in m_adapters[i], and Cancel restores by the same index, so
        // the adapter list must not change while the dialog is open.
        for (int i = 0; i < m_adapterCount; ++i)
            m_adapterBackup.push_back(*m_adapters[i]);
        m_allScreensSameBackup = m_storedAllScreensSame;
        SetupDisplayDialog(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam))
    {
    case IDOK:
        m_adapterBackup.clear();
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        for (size_t i = 0; i < m_adapterBackup.size(); ++i)
            *m_adapters[i] = m_adapterBackup[i];
        m_storedAllScreensSame = m_allScreensSameBackup;
        m_adapterBackup.clear();
        EndDialog(dialog, IDCANCEL);
        break;
    case IDC_DISPLAY_HELP:
    {
        const UINT text = AdapterHelpStringId(adapter ? &adapter->flags : nullptr,
                                              adapter && adapter->stored.disableHardware);
        const qvi_string caption = adapter ? AdapterDescription(*adapter) : qvi_string();
        MessageBoxW(dialog, LoadText(text, kHelpTextLength).c_str(), AsWide(caption),
                    MB_OK | MB_ICONINFORMATION);
        break;
    }
    case IDC_DISABLE_HARDWARE:
        if (adapter)
            adapter->stored.disableHardware =
                IsDlgButtonChecked(dialog, IDC_DISABLE_HARDWARE) == BST_CHECKED;
        // The status text and the check box depend on the flag just stored. Without an adapter the
        // setup clears the box again.
        SetupDisplayDialog(dialog);
        break;
    case IDC_MODE_LIST:
        // A combo box sends other notifications under the same id. CB_SETCURSEL from code raises
        // no CBN_SELCHANGE, so filling the list does not overwrite the stored mode.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnDisplayModeSelected(dialog);
        break;
    }
    return 1;
}

// "Automatic" clears the stored mode; any other item stores the mode its data indexes.
void CD3DScreensaver::OnDisplayModeSelected(HWND dialog)
{
    AdapterRecord* adapter = BestAdapter();
    if (!adapter || adapter->devices.empty())
        return;
    const HWND list = GetDlgItem(dialog, IDC_MODE_LIST);
    const LRESULT item = SendMessageW(list, CB_GETCURSEL, 0, 0);
    const LRESULT data = item < 0 ? -1 : SendMessageW(list, CB_GETITEMDATA, item, 0);
    const std::vector<ModeRecord>& modes = adapter->devices[adapter->chosenDevice].modes;
    ScreenChoice& stored = adapter->stored;
    // Item -1 (no selection) and item 0 both mean automatic, and the index is checked against this
    // device's modes. Three zeros are the stored form of automatic; disableHardware and leaveBlack
    // are left alone.
    if (item <= 0 || data < 0 || static_cast<size_t>(data) >= modes.size())
    {
        stored.width = stored.height = stored.format = 0;
        return;
    }
    const ModeRecord& mode = modes[static_cast<size_t>(data)];
    // Stored as values, not as a list index, so the choice still makes sense when the mode list
    // changes.
    stored.width = mode.width;
    stored.height = mode.height;
    stored.format = mode.format;
}

void CD3DScreensaver::SetupDisplayDialog(HWND dialog)
{
    const AdapterRecord* adapter = BestAdapter();
    const bool disabled = adapter && adapter->stored.disableHardware;
    const MonitorRecord* monitor =
        adapter && adapter->monitorIndex >= 0 ? &m_monitors[adapter->monitorIndex] : nullptr;
    SetDlgItemTextW(dialog, IDC_ADAPTER_NAME, monitor ? monitor->adapterDescription : L"");
    const UINT status = AdapterStatusStringId(adapter ? &adapter->flags : nullptr, disabled);
    SetDlgItemTextW(dialog, IDC_RENDERING_INFO, LoadText(status, kStatusTextLength).c_str());

    // Without usable hardware the box is greyed and unchecked, although a stored disableHardware
    // keeps its value.
    const bool hardware = adapter && adapter->flags.usableHardware;
    EnableWindow(GetDlgItem(dialog, IDC_DISABLE_HARDWARE), hardware);
    CheckDlgButton(dialog, IDC_DISABLE_HARDWARE,
                   hardware && disabled ? BST_CHECKED : BST_UNCHECKED);
    for (const int id : {IDC_MODE_GROUP, IDC_MODE_LABEL, IDC_MODE_LIST, IDC_MODE_NOTE})
        EnableWindow(GetDlgItem(dialog, id), TRUE);
    FillModeList(dialog, adapter);
}

INT_PTR CMoireScreensaver::SoundDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    const HWND volume = GetDlgItem(dialog, IDC_VOLUME);
    if (message == WM_INITDIALOG)
    {
        RegistryStore store = SettingsKey();
        m_soundDialog = ReadSoundSettings(store);
        SendMessageW(volume, TBM_SETTICFREQ, kVolumeTicks, 0);
        // The range goes in before the position, which the trackbar limits to its range. Volume 80
        // is shown at 100 - 80 = 20.
        SendMessageW(volume, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxVolume));
        // The bar is vertical with its minimum at the top: loud at the top means 100 - volume.
        SendMessageW(volume, TBM_SETPOS, TRUE, kMaxVolume - static_cast<int>(m_soundDialog.volume));
        CheckDlgButton(dialog, IDC_MUTE, m_soundDialog.muted ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam))
    {
    case IDOK:
    {
        const LRESULT position = SendMessageW(volume, TBM_GETPOS, 0, 0);
        // Clamping keeps the subtraction within 0 to 100, so the unsigned cast cannot wrap.
        // Position 20 gives volume 80.
        const LRESULT clamped = std::min<LRESULT>(std::max<LRESULT>(position, 0), kMaxVolume);
        m_soundDialog.volume = static_cast<uint32_t>(kMaxVolume - clamped);
        m_soundDialog.muted = IsDlgButtonChecked(dialog, IDC_MUTE) == BST_CHECKED;
        RegistryStore store = SettingsKey();
        StoreSoundSettings(store, m_soundDialog);
        EndDialog(dialog, IDOK);
        break;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    }
    return 1;
}
