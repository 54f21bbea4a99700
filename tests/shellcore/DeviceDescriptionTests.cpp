/*
 * Compares the texts that describe a device and its frame statistics with the exact strings
 * expected. One test covers device type, vertex processing and adapter name, the other covers
 * rate, mode size, colour bits and depth format. Results pass through Narrow so that they can be
 * compared with plain literals.
 */
#include "shell/DeviceDescription.h"
#include "shell/DeviceProbe.h"

#include <gtest/gtest.h>

namespace
{
// Turns each code unit into one char, which keeps the text intact only for ASCII, as in the
// strings expected here.
std::string Narrow(const qvi_string& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

TEST(DeviceDescription, NamesTheTypeAndVertexProcessing)
{
    using namespace Behavior;
    // Only hardware devices show the adapter name. The others say "simulated", except with
    // software vertex processing, and the Multithreaded flag leaves no trace in the text.
    const struct { uint32_t type; uint32_t behavior; const char* expected; } cases[] = {
        {DeviceType::Hardware, PureHardware, "HAL (pure hw vp): llvmpipe"},
        {DeviceType::Hardware, HardwareVertexProcessing | Multithreaded, "HAL (hw vp): llvmpipe"},
        {DeviceType::Hardware, MixedVertexProcessing, "HAL (mixed vp): llvmpipe"},
        {DeviceType::Hardware, SoftwareVertexProcessing, "HAL (sw vp): llvmpipe"},
        {DeviceType::Software, PureHardware, "SW (simulated pure hw vp)"},
        {DeviceType::Software, HardwareVertexProcessing, "SW (simulated hw vp)"},
        {DeviceType::Reference, MixedVertexProcessing, "REF (simulated mixed vp)"},
        {DeviceType::Reference, SoftwareVertexProcessing, "REF (sw vp)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(DeviceDescription(c.type, c.behavior, u"llvmpipe")), c.expected);

    // The 18 characters before the name and its 400 would make 418; the result stops at 299.
    const qvi_string longName(400, u'x');
    EXPECT_EQ(DeviceDescription(DeviceType::Hardware, PureHardware, longName).size(), 299u);
}

TEST(DeviceDescription, FrameStatsNameRateModeAndDepthBuffer)
{
    // The rate keeps two decimals, so 59.994 becomes 59.99. The fifth member decides whether the
    // depth format is shown: the third row sets D32 with false, and its text ends after the mode.
    const struct { FrameStatsQuery query; const char* expected; } cases[] = {
        {{59.994f, 1024, 768, DisplayFormat::X8R8G8B8, true, DepthFormat::D16},
         "59.99 fps (1024x768x32) (D16)"},
        {{30.0f, 800, 600, DisplayFormat::R5G6B5, true, DepthFormat::D24X4S4},
         "30.00 fps (800x600x16) (D24X4S4)"},
        {{0.5f, 640, 480, DisplayFormat::X8R8G8B8, false, DepthFormat::D32},
         "0.50 fps (640x480x32)"},
        {{1.0f, 640, 480, DisplayFormat::X8R8G8B8, true, DepthFormat::D15S1},
         "1.00 fps (640x480x32) (D15S1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(FrameDescription(c.query)), c.expected);
}
