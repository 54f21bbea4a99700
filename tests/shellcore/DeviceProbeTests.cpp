/*
 * Tests how a device type is probed: which behaviour, depth format, full-screen modes and windowed
 * format are settled on. FakeProbe takes the place of a real device, answering from sets that a
 * test edits and logging the behaviours and depth formats it is asked about. The tests can
 * therefore check both the choice and the order or number of questions that led to it. The logs
 * only grow, so each case needs a probe of its own.
 */
#include "shell/DeviceProbe.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr uint32_t X8 = DisplayFormat::X8R8G8B8;
constexpr uint32_t A8 = DisplayFormat::A8R8G8B8;
constexpr uint32_t R565 = DisplayFormat::R5G6B5;

// A made-up device type of a made-up adapter: answers from sets and records what was asked.
class FakeProbe : public DeviceProbe
{
public:
    // By default the probe shows only X8, full screen and in a window, confirms all four
    // behaviours and accepts only D16. A test then changes just the sets it is about.
    std::set<uint32_t> fullscreenFormats = {X8};
    std::set<uint32_t> windowedFormats = {X8};
    std::set<uint32_t> confirmedBehaviors = {Behavior::PureHardware,
                                             Behavior::HardwareVertexProcessing,
                                             Behavior::MixedVertexProcessing,
                                             Behavior::SoftwareVertexProcessing};
    // Kept apart from fullscreenFormats and windowedFormats so that a format can be accepted for
    // display and still fail when the device is confirmed.
    std::set<uint32_t> refusedFormats; // ConfirmDevice refuses every behaviour in these
    std::set<uint32_t> depthFormats = {DepthFormat::D16};
    // Holds refused behaviours as well as the confirmed one, in the order asked.
    std::vector<uint32_t> behaviorsAsked;
    std::vector<uint32_t> depthsAsked;

    bool AcceptsFullscreenFormat(uint32_t format) override
    {
        return fullscreenFormats.count(format) != 0;
    }
    bool AcceptsWindowedFormat(uint32_t backBuffer, uint32_t desktop) override
    {
        // Every windowed format is refused on a desktop other than X8, whatever the set holds.
        return desktop == X8 && windowedFormats.count(backBuffer) != 0;
    }
    bool ConfirmsDevice(uint32_t behavior, uint32_t format) override
    {
        // Logged before the answer is worked out, so that refusals are recorded too.
        behaviorsAsked.push_back(behavior);
        return confirmedBehaviors.count(behavior) != 0 && refusedFormats.count(format) == 0;
    }
    // The second argument plays no part: the answer depends on the depth format alone.
    bool AcceptsDepthFormat(uint32_t depthFormat, uint32_t) override
    {
        depthsAsked.push_back(depthFormat);
        return depthFormats.count(depthFormat) != 0;
    }
};

constexpr DeviceTypeCaps kPureTnL = {true, true};
constexpr DeviceTypeCaps kTnL = {true, false};
// The second flag, for a pure device, is set on purpose: without transform and lighting it must
// not lead to any hardware behaviour being tried.
constexpr DeviceTypeCaps kNoTnL = {false, true};
} // namespace

TEST(DeviceProbe, TriesBehavioursBestFirst)
{
    const struct
    {
        const char* fault;
        DeviceTypeCaps caps;
        std::set<uint32_t> confirmed;
        // A vector, because the order matters here, while confirmed is a plain set. With only 0x80
        // and 0x20 confirmed, 0x50 and 0x40 are asked and refused, 0x80 is accepted, and 0x20 is
        // never reached.
        std::vector<uint32_t> asked;
        std::optional<uint32_t> chosen;
    } cases[] = {
        {"pure device not tried first", kPureTnL, {0x50, 0x40, 0x80, 0x20}, {0x50}, 0x50},
        {"order after a refused pure device", kPureTnL, {0x80, 0x20}, {0x50, 0x40, 0x80}, 0x80},
        {"software vertex processing not the last resort", kPureTnL, {0x20},
         {0x50, 0x40, 0x80, 0x20}, 0x20},
        {"pure tried without the pure-device cap", kTnL, {0x50, 0x20}, {0x40, 0x80, 0x20}, 0x20},
        {"hardware tried without transform and lighting", kNoTnL, {0x40, 0x20}, {0x20}, 0x20},
        {"a device refused everywhere still chosen", kPureTnL, {}, {0x50, 0x40, 0x80, 0x20},
         std::nullopt},
    };
    for (const auto& c : cases)
    {
        // A new probe for each row keeps the questions of earlier rows out of behaviorsAsked.
        FakeProbe probe;
        probe.confirmedBehaviors = c.confirmed;
        EXPECT_EQ(ChooseBehavior(c.caps, probe, X8), c.chosen) << c.fault;
        EXPECT_EQ(probe.behaviorsAsked, c.asked) << c.fault;
    }
}

TEST(DeviceProbe, TriesDepthFormatsSmallestFirst)
{
    using namespace DepthFormat;
    // The arguments are the least depth bits and the least stencil bits. D32 comes last although
    // it has the most depth bits.
    EXPECT_EQ(DepthFormatCandidates(16, 0), (std::vector<uint32_t>{D16, D24X8, D24S8, D24X4S4, D32}))
        << "D15S1 has too few depth bits for 16";
    EXPECT_EQ(DepthFormatCandidates(15, 0),
              (std::vector<uint32_t>{D16, D15S1, D24X8, D24S8, D24X4S4, D32}));
    // Asking for stencil bits drops D16, D24X8 and D32, which have none.
    EXPECT_EQ(DepthFormatCandidates(16, 4), (std::vector<uint32_t>{D24S8, D24X4S4}));
    // D24X4S4 has only four stencil bits, so it falls out when eight are wanted.
    EXPECT_EQ(DepthFormatCandidates(24, 8), (std::vector<uint32_t>{D24S8}));
    // D32 alone has 32 depth bits, but it lacks the one stencil bit, so nothing is left.
    EXPECT_TRUE(DepthFormatCandidates(32, 1).empty());

    const struct
    {
        const char* fault;
        std::set<uint32_t> accepted;
        std::optional<uint32_t> found;
        // Counts the questions up to and including the accepted format. For 16 depth bits there
        // are five candidates: D24X8 is the second and takes 2 questions, D32 is the fifth and
        // takes 5, and a search without success also takes 5.
        size_t asked;
    } cases[] = {
        {"D16 not preferred", {D16, D24X8, D32}, D16, 1},
        {"D32 (refused by the machine's driver) chosen before D24X8", {D24X8, D24S8}, D24X8, 2},
        {"the last resort D32 missed", {D32}, D32, 5},
        {"a depth format made up", {}, std::nullopt, 5},
    };
    for (const auto& c : cases)
    {
        FakeProbe probe;
        probe.depthFormats = c.accepted;
        EXPECT_EQ(FindDepthFormat(probe, X8, 16, 0), c.found) << c.fault;
        EXPECT_EQ(probe.depthsAsked.size(), c.asked) << c.fault;
    }
}

TEST(DeviceProbe, ListsTheModesOfAcceptedFormatsOnly)
{
    const std::vector<ModeRecord> adapterModes = {{640, 480, X8},   {800, 600, R565},
                                                  {800, 600, X8},   {1024, 768, R565},
                                                  {1024, 768, X8}};
    // The members are, in order, multithreaded, depth buffer wanted, least depth bits and least
    // stencil bits.
    const DeviceRequirements depth = {false, true, 16, 0};
    const DeviceRequirements threadedNoDepth = {true, false, 16, 0};

    FakeProbe probe;
    probe.fullscreenFormats = {X8, R565};
    // R565 can be shown full screen but fails confirmation under every behaviour. Its two modes
    // drop out of the five, and the three X8 modes remain.
    probe.refusedFormats = {R565};
    DeviceModeList list = ListDeviceModes(kPureTnL, probe, depth, adapterModes, X8);
    EXPECT_TRUE(list.typeAvailable);
    EXPECT_TRUE(list.desktopCompatible);
    ASSERT_EQ(list.modes.size(), 3u) << "a format the application refuses gives no modes";
    EXPECT_EQ(list.modes[1].width, 800u) << "modes keep the adapter's order";
    EXPECT_EQ(list.modes[1].behavior, Behavior::PureHardware);
    EXPECT_EQ(list.modes[1].depthFormat, DepthFormat::D16);

    // The default format and behaviours still pass here, so the missing depth buffer is the only
    // reason for the empty list.
    FakeProbe noDepth;
    noDepth.depthFormats = {};
    list = ListDeviceModes(kPureTnL, noDepth, depth, adapterModes, X8);
    EXPECT_TRUE(list.typeAvailable) << "the type exists even when no format is usable";
    EXPECT_TRUE(list.modes.empty()) << "a format without a depth buffer is refused";
    EXPECT_FALSE(list.desktopCompatible);

    FakeProbe threaded;
    list = ListDeviceModes(kNoTnL, threaded, threadedNoDepth, adapterModes, X8);
    ASSERT_FALSE(list.modes.empty());
    // Without transform and lighting only software vertex processing is left, and the threading
    // requirement is added to it as a further flag.
    EXPECT_EQ(list.modes[0].behavior, Behavior::SoftwareVertexProcessing | Behavior::Multithreaded);
    EXPECT_EQ(list.modes[0].depthFormat, 0u);
    EXPECT_TRUE(threaded.depthsAsked.empty()) << "no depth buffer wanted, none looked for";

    // With no format accepted for full screen the probing ends at the first question, before a
    // behaviour is tried.
    FakeProbe missing;
    missing.fullscreenFormats = {};
    list = ListDeviceModes(kPureTnL, missing, depth, adapterModes, X8);
    EXPECT_FALSE(list.typeAvailable);
    EXPECT_TRUE(missing.behaviorsAsked.empty()) << "a format the type cannot show is not confirmed";

    // Here the desktop format appears in none of the adapter's modes, yet it is still probed:
    // desktopCompatible comes from that answer, while the three modes listed are the X8 ones.
    FakeProbe otherDesktop;
    otherDesktop.fullscreenFormats = {X8, A8};
    list = ListDeviceModes(kPureTnL, otherDesktop, depth, adapterModes, A8);
    EXPECT_TRUE(list.desktopCompatible) << "the desktop format A8R8G8B8 was accepted";
    EXPECT_EQ(list.modes.size(), 3u) << "no adapter mode of the desktop format: none added";
}

TEST(DeviceProbe, ListsAtMostOneHundredFiftyDeviceModes)
{
    std::vector<ModeRecord> adapterModes;
    // Widths 640 to 799 make 160 different modes in an accepted format, so only the limit can
    // shorten the list by ten.
    for (uint32_t i = 0; i < 160; ++i)
        adapterModes.push_back({640 + i, 480, X8});
    FakeProbe probe;
    EXPECT_EQ(ListDeviceModes(kTnL, probe, {}, adapterModes, X8).modes.size(), 150u);
}

TEST(DeviceProbe, ChoosesTheFirstWindowedFormatThatWorks)
{
    const DeviceRequirements depth = {false, true, 16, 0};
    const struct
    {
        const char* fault;
        std::set<uint32_t> windowed;
        // Formats that a window accepts but confirmation refuses. In the second row X8 passes the
        // windowed question, fails here, and the search moves on to A8.
        std::set<uint32_t> refused;
        std::optional<uint32_t> format;
    } cases[] = {
        {"desktop format not first", {X8, A8}, {}, X8},
        {"A8R8G8B8 not tried after a refused desktop format", {X8, A8}, {X8}, A8},
        {"R5G6B5 not the last resort", {R565}, {}, R565},
        {"a format no window shows chosen", {}, {}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        FakeProbe probe;
        probe.windowedFormats = c.windowed;
        probe.refusedFormats = c.refused;
        const auto setup = ChooseWindowedFormat(kPureTnL, probe, depth, X8);
        // Stops the test when only one side has a value; otherwise the block below could read an
        // empty c.format.
        ASSERT_EQ(setup.has_value(), c.format.has_value()) << c.fault;
        if (setup)
        {
            EXPECT_EQ(setup->backBufferFormat, *c.format) << c.fault;
            EXPECT_EQ(setup->setup.depthFormat, DepthFormat::D16) << c.fault;
        }
    }
}
