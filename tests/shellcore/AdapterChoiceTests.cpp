/*
 * Checks three decisions with tables of cases: which adapter is best across the monitors, which
 * device of an adapter serves full screen and a window, and which help and status string ids
 * describe an adapter. In the first two tables the text of a row names the fault that its failure
 * would reveal, so it reads as the opposite of the expected result. The functions under test get
 * plain flags and lists, so no graphics device is needed.
 */
#include "shell/AdapterChoice.h"
#include "shell/DeviceProbe.h"

#include <gtest/gtest.h>

namespace
{
// The flags stand in the order has hardware, usable hardware, has software, usable software.
constexpr AdapterFlags kHardware = {true, true, false, false};
constexpr AdapterFlags kSoftware = {false, false, true, true};
constexpr AdapterFlags kNothing = {};
} // namespace

TEST(AdapterChoice, FindsTheBestAdapterInMonitorOrder)
{
    const struct
    {
        const char* fault;
        std::vector<int> adapterOfMonitor;
        std::vector<AdapterFlags> adapters;
        // An adapter index, not a monitor index, or -1 for none. With monitors {1, 0} and two
        // hardware adapters, the first monitor wins and the answer is its adapter, 1. Among
        // software adapters the last usable monitor wins instead: {0, 1, 2} with the third adapter
        // unusable gives 1.
        int best;
    } cases[] = {
        {"the first hardware monitor not preferred", {0, 1}, {kHardware, kHardware}, 0},
        {"hardware not preferred to software", {0, 1}, {kSoftware, kHardware}, 1},
        {"software: not the last such monitor", {0, 1, 2}, {kSoftware, kSoftware, kNothing}, 1},
        {"monitor order not followed", {1, 0}, {kHardware, kHardware}, 1},
        {"an adapter without usable devices chosen", {0}, {kNothing}, -1},
        {"a monitor without an adapter looked up", {-1, 0}, {kSoftware}, 0},
        {"an adapter index past the list looked up", {7}, {kHardware}, -1},
        {"no monitors", {}, {kHardware}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBestAdapter(c.adapterOfMonitor, c.adapters), c.best) << c.fault;
}

TEST(AdapterChoice, ChoosesTheUnitsDevice)
{
    using T = DeviceSummary;
    const T hal = {DeviceType::Hardware, true};
    // The second member tells whether the device can also run in a window.
    const T halFullOnly = {DeviceType::Hardware, false};
    const T sw = {DeviceType::Software, true};
    const T ref = {DeviceType::Reference, true};
    const struct
    {
        const char* fault;
        std::vector<T> devices;
        bool disabled;
        bool allowReference;
        // Both results are indexes into devices, empty when no device fits. With {halFullOnly, sw}
        // full screen takes 0, while the window has to pass over it and takes 1.
        std::optional<size_t> fullscreen;
        std::optional<size_t> windowed;
    } cases[] = {
        {"hardware not preferred", {sw, hal}, false, false, 1, 1},
        {"disabled hardware used", {hal, sw}, true, false, 1, 1},
        {"disabled hardware and no software: a device made up", {hal}, true, false, {}, {}},
        {"a full-screen-only device used in a window", {halFullOnly, sw}, false, false, 0, 1},
        {"reference used when not allowed", {hal, ref}, true, false, {}, {}},
        {"reference not used when allowed", {hal, ref}, true, true, 1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChooseFullscreenDevice(c.devices, c.disabled, c.allowReference), c.fullscreen)
            << c.fault;
        EXPECT_EQ(ChooseWindowedDevice(c.devices, c.disabled, c.allowReference), c.windowed)
            << c.fault;
    }
}

TEST(AdapterChoice, HelpAndStatusTextsFollowTheAdapterFlags)
{
    // Flags: has hardware, usable hardware, has software, usable software; then disabled.
    const struct
    {
        AdapterFlags flags;
        bool disabled;
        // Ids 2201 to 2203 go with unusable hardware, 2204 to 2206 with no hardware and 2207 to
        // 2209 with disabled hardware. Within each three the order is usable software, unusable
        // software, no software.
        UINT help;
        // 2210 needs usable hardware that is not disabled. Otherwise usable software gives 2211,
        // and nothing usable gives 2212.
        UINT status;
    } cases[] = {
        {{true, true, false, false}, false, 2200, 2210},
        {{true, false, false, false}, false, 2203, 2212},
        {{true, false, true, false}, false, 2202, 2212},
        {{true, false, true, true}, false, 2201, 2211},
        {{true, true, false, false}, true, 2209, 2212},
        {{true, true, true, false}, true, 2208, 2212},
        {{true, true, true, true}, true, 2207, 2211},
        {{false, false, false, false}, false, 2206, 2212},
        {{false, false, true, false}, false, 2205, 2212},
        {{false, false, true, true}, false, 2204, 2211},
        {{false, false, true, true}, true, 2204, 2211}, // nothing to disable without hardware
    };
    for (const auto& c : cases)
    {
        const auto& f = c.flags;
        // Labels a failing row by its flags as digits, for example "1011 disabled 0" for the
        // fourth.
        const std::string row = std::to_string(f.hasHardware) + std::to_string(f.usableHardware) +
                                std::to_string(f.hasSoftware) + std::to_string(f.usableSoftware) +
                                " disabled " + std::to_string(c.disabled);
        EXPECT_EQ(AdapterHelpStringId(&c.flags, c.disabled), c.help) << row;
        EXPECT_EQ(AdapterStatusStringId(&c.flags, c.disabled), c.status) << row;
    }
    // A null pointer gives the same ids as a row whose flags are all false.
    EXPECT_EQ(AdapterHelpStringId(nullptr, false), 2206u) << "a monitor without an adapter";
    EXPECT_EQ(AdapterStatusStringId(nullptr, false), 2212u);
}
