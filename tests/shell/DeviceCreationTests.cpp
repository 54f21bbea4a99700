// Device creation inside the test process, on the machine's real adapter, with the monitor and
// adapter records cut down to the situations the virtual display cannot show.
#include "shell/MoireScreensaver.h"
#include "tests/shell/DeviceSaver.h"
#include "tests/shell/SaverProcess.h"

#include <gtest/gtest.h>

namespace
{
// Which of these codes is reported depends on the saver's mode as well as on what is missing, as
// the table of cut-down records below shows.
constexpr HRESULT kErrNoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT kErrNoUsableDevice = static_cast<HRESULT>(0x8200000eu);
constexpr HRESULT kErrNoPreview = static_cast<HRESULT>(0x8200000fu);

// The application's veto with the bump-mapping capability taken away.
class NoBumpMappingSaver : public DeviceSaver
{
public:
    using DeviceSaver::DeviceSaver;
    // Clears one capability bit in a copy and lets the real check decide on the rest, so a refusal
    // comes from the saver's own rule and not from this class.
    HRESULT ConfirmDevice(const D3DCAPS9& caps, DWORD behavior, D3DFORMAT format) override
    {
        D3DCAPS9 without = caps;
        without.TextureOpCaps &= ~D3DTEXOPCAPS_BUMPENVMAP;
        return CMoireScreensaver::ConfirmDevice(without, behavior, format);
    }
};
} // namespace

TEST(DeviceCreation, TheTestWindowGetsAPureHardwareDeviceWithA16BitDepthBuffer)
{
    // A popup window has no frame, so its client area is the full 600 x 400 and the back buffer
    // width can be checked against 600.
    TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 600, 400});
    DeviceSaver saver(SaverMode::Test, window.Get());
    // Listed fills the adapter records, so it has to come before Adapter or Create.
    ASSERT_TRUE(saver.Listed()) << "no usable adapter on this machine";
    const AdapterRecord& adapter = saver.Adapter(0);
    EXPECT_TRUE(adapter.flags.hasHardware && adapter.flags.usableHardware);
    EXPECT_FALSE(adapter.flags.hasSoftware) << "no software rasteriser is plugged in";
    ASSERT_EQ(adapter.devices.size(), 1u);
    EXPECT_TRUE(adapter.devices[0].windowedCapable);
    ASSERT_FALSE(adapter.devices[0].modes.empty());
    EXPECT_GE(adapter.devices[0].modes[0].width, 640u);

    // Create returns nothing; its outcome is read from the error state and the unit count.
    saver.Create();
    EXPECT_FALSE(saver.InErrorState()) << std::hex << saver.ErrorCode();
    ASSERT_EQ(saver.Units(), 1);
    const RenderUnit& unit = saver.Unit(0);
    EXPECT_TRUE(unit.device);
    EXPECT_TRUE(unit.deviceCreated && unit.objectsRestored);
    EXPECT_EQ(unit.behavior, static_cast<DWORD>(D3DCREATE_PUREDEVICE |
                                                D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_TRUE(unit.presentParams.Windowed);
    EXPECT_EQ(unit.presentParams.AutoDepthStencilFormat, D3DFMT_D16);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix and
    // leaves the adapter's name after it open.
    EXPECT_EQ(std::wstring(AsWide(unit.deviceDescription)).rfind(L"HAL (pure hw vp): ", 0), 0u);
    EXPECT_EQ(saver.BackBufferDesc().Width, 600u) << "the selected unit's back buffer";
}

TEST(DeviceCreation, WithoutADeviceTheSaverEntersItsErrorState)
{
    const struct
    {
        const char* fault;
        SaverMode mode;
        // The change made to the lists once they are filled and before devices are created. It
        // cannot come earlier: DisableHardware reaches into the first adapter record, which Listed
        // has to create.
        void (DeviceSaver::*cut)();
        // The same cut gives different codes by mode: unlinked monitors yield kErrNoUsableDevice
        // in a test window or preview but kErrNoCompatibleDevices in full screen, and disabled
        // hardware yields kErrNoPreview only in the preview.
        HRESULT code;
    } cases[] = {
        {"test window with no monitor's adapter", SaverMode::Test, &DeviceSaver::UnlinkMonitors,
         kErrNoUsableDevice},
        {"test window with no monitors", SaverMode::Test, &DeviceSaver::DropMonitors,
         kErrNoUsableDevice},
        {"test window with the hardware disabled", SaverMode::Test,
         &DeviceSaver::DisableHardware, kErrNoUsableDevice},
        {"preview with the hardware disabled", SaverMode::Preview, &DeviceSaver::DisableHardware,
         kErrNoPreview},
        {"preview with no monitor's adapter", SaverMode::Preview, &DeviceSaver::UnlinkMonitors,
         kErrNoUsableDevice},
        {"full screen with no monitor's adapter", SaverMode::FullScreen,
         &DeviceSaver::UnlinkMonitors, kErrNoCompatibleDevices},
        {"full screen with no monitors", SaverMode::FullScreen, &DeviceSaver::DropMonitors,
         kErrNoCompatibleDevices},
    };
    for (const auto& c : cases)
    {
        // A fresh window and saver for each row, since a cut changes the saver's lists for good.
        // The saver is destroyed first, so it releases its units while the window still exists.
        TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 600, 400});
        DeviceSaver saver(c.mode, window.Get());
        ASSERT_TRUE(saver.Listed()) << c.fault;
        (saver.*c.cut)();
        saver.Create();
        EXPECT_TRUE(saver.InErrorState()) << c.fault;
        EXPECT_EQ(saver.ErrorCode(), c.code) << c.fault << std::hex << ": " << saver.ErrorCode();
        EXPECT_EQ(saver.Units(), 0) << c.fault;
    }
}

TEST(DeviceCreation, AnAdapterWithoutBumpMappingIsUnusable)
{
    TestWindow window(WS_POPUP | WS_VISIBLE, {0, 0, 600, 400});
    // Enumeration runs in Listed, after construction is complete, so the overridden ConfirmDevice
    // is the one in force.
    NoBumpMappingSaver saver(SaverMode::Test, window.Get());
    EXPECT_FALSE(saver.Listed());
    // The adapter's record remains after the refusal and can still be read; only its device list
    // is empty.
    EXPECT_TRUE(saver.Adapter(0).devices.empty());
    EXPECT_TRUE(saver.Adapter(0).flags.hasHardware) << "the device type itself exists";
    EXPECT_FALSE(saver.Adapter(0).flags.usableHardware);
}
