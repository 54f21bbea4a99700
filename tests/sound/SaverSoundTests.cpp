// The saver's own sound steps around a device reset: its scene on a test device, the device
// objects released and the device reset as the loop does it, and the scene started again.
#include "SoundTestSupport.h"

#include "shell/MoireScreensaver.h"
#include "sound/MusicGraph.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sound_test;

namespace
{
// The demo document's playlist.
constexpr double kFirst = 330, kSecond = 495, kThird = 742.5;

// The saver with one unit on the test's device and the test's window as its main window.
class SaverProbe : public CMoireScreensaver
{
public:
    SaverProbe(IDirect3DDevice9* device, HWND window)
    {
        m_mainWindow = window;
        device->AddRef();
        m_units[0] = RenderUnit();
        m_units[0].device = DX_ComPtr<IDirect3DDevice9>(device);
        DX_ComPtr<IDirect3DSwapChain9> chain;
        if (SUCCEEDED(device->GetSwapChain(0, &chain)))
            chain->GetPresentParameters(&m_units[0].presentParams);
        m_units[0].objectsRestored = true;
        m_unitCount = 1;
    }

    void Frame()
    {
        SelectUnit(0);
        Render();
    }

    void ResetDevice()
    {
        SelectUnit(0);
        ResetUnitDevice(m_units[0]);
    }
};

// "MuteSound" set in the saver's settings key while the scenario runs, removed afterwards.
class MutedSettings
{
public:
    MutedSettings()
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, CMoireScreensaver::SettingsKeyPath(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
        const DWORD on = 1;
        if (m_key)
            RegSetValueExW(m_key, kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                           sizeof(on));
    }
    ~MutedSettings()
    {
        if (!m_key)
            return;
        RegDeleteValueW(m_key, kName);
        RegCloseKey(m_key);
    }
    MutedSettings(const MutedSettings&) = delete;
    MutedSettings& operator=(const MutedSettings&) = delete;

private:
    static constexpr const wchar_t* kName = L"\"MuteSound\"";
    HKEY m_key = nullptr;
};

void PlayThroughSaverReset()
{
    EventWindow window;
    TestDevice device(64, 64);
    if (!device.Device())
    {
        Report("no device: " + device.Describe());
        return;
    }
    SaverProbe saver(device.Device(), window.Handle());
    // As after the device's creation, and as the loop's start does in the test window.
    saver.RestoreDeviceObjects();
    InitMusicGraph(window.Handle());
    saver.Frame(); // the splash
    saver.Frame(); // the document, its slides and the first track
    const auto onEvent = [&] { saver.OnMusicEvent(0); };
    window.Pump(1.0, onEvent);
    saver.ResetDevice();
    Report(MusicGraph().Exists() ? "graph kept" : "graph released");
    window.Pump(0.3, onEvent);
    saver.Frame(); // the scene starts again
    Report(MusicGraph().Exists() ? "graph rebuilt" : "no graph");
    window.Pump(1.2, onEvent);
    saver.InvalidateDeviceObjects();
}

const bool g_saverReset = RegisterScenario("saver reset", PlayThroughSaverReset);
const bool g_saverResetMuted = RegisterScenario("saver reset muted", [] {
    MutedSettings muted;
    PlayThroughSaverReset();
});
} // namespace

TEST(SaverSound, MusicGoesOnAfterAForcedReset)
{
    const ChildResult result = RunScenario("saver reset");
    ASSERT_TRUE(result.audio.ok) << result.audio.error << result.report;
    EXPECT_TRUE(result.Reported("graph released")) << result.report;
    EXPECT_TRUE(result.Reported("graph rebuilt")) << result.report;
    const std::vector<double> sequence = ToneSequence(result.audio, {kFirst, kSecond, kThird});
    ASSERT_GE(sequence.size(), 2u) << Text(sequence);
    // The first track until the reset, then the playlist moves on by one.
    EXPECT_EQ(Text({sequence[0], sequence[1]}), Text({kFirst, kSecond}));
    // The demo's tones are at 0.2 of full scale, and the saver's volume is full. Where the
    // tracks meet the sink's bursts blur them into each other, which lowers, never raises, the
    // level of one tone, so the loudest window tells the level.
    EXPECT_NEAR(ToneLevel(result.audio, kSecond), 0.2, 0.05);
}

TEST(SaverSound, MuteHoldsThroughAForcedReset)
{
    const ChildResult result = RunScenario("saver reset muted");
    ASSERT_TRUE(result.audio.ok) << result.audio.error << result.report;
    EXPECT_TRUE(result.Reported("graph rebuilt")) << result.report;
    for (double tone : {kFirst, kSecond, kThird})
        EXPECT_LT(ToneLevel(result.audio, tone), 0.0005) << tone << " Hz was heard";
}
