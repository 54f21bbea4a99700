/*
 * Checks the planning of a blur as plain numbers, without a device: the size of the targets for a
 * quality, and the order of the passes between the two targets.
 */
#include "show/blur/BlurPlan.h"

#include <gtest/gtest.h>

#include <string>

TEST(ComputeBlurTargetSize, ReducesBySomeQualityCappedAtEighty)
{
    // Quality is the percentage taken off, and fractions are cut: at 80, 1024 x 0.2 = 204.8 gives
    // 204 and 768 x 0.2 = 153.6 gives 153. A side that would become 0 is raised to 1.
    const struct
    {
        const char* fault;
        uint32_t width, height, quality;
        BlurTargetSize expected;
    } cases[] = {
        {"quality 50 halves", 1024, 768, 50, {512, 384}},
        {"quality 95 counts as 80", 1024, 768, 95, {204, 153}},
        {"quality 0 keeps the size", 640, 480, 0, {640, 480}},
        {"quality 100 with a 1 x 1 source still gives 1 x 1", 1, 1, 100, {1, 1}},
        {"a source without size gives 1 x 1, not 0", 0, 0, 50, {1, 1}},
    };
    for (const auto& c : cases)
    {
        const BlurTargetSize size = ComputeBlurTargetSize(c.width, c.height, c.quality);
        EXPECT_EQ(size.width, c.expected.width) << c.fault;
        EXPECT_EQ(size.height, c.expected.height) << c.fault;
    }
}

TEST(BlurPasses, AlternateBetweenTheTargetsAndEndInTheFirst)
{
    const struct
    {
        const char* fault;
        int extraPairs;
        uint64_t passes;
    } cases[] = {
        {"n = 0 runs exactly two passes", 0, 2},
        {"n = 2 runs six passes", 2, 6},
        {"a negative n adds none", -3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlurPassCount(c.extraPairs), c.passes) << c.fault;

    // The first vertical pass has a technique of its own; later vertical passes share another.
    const char* names[] = {"GaussianBlurVFirst", "GaussianBlurH", "GaussianBlurV",
                           "GaussianBlurH",      "GaussianBlurV", "GaussianBlurH"};
    for (uint64_t i = 0; i < 6; ++i)
    {
        const BlurPass pass = BlurPassAt(i);
        EXPECT_EQ(std::string(BlurTechniqueName(pass.technique)), names[i]) << "pass " << i;
        EXPECT_EQ(pass.destination, i % 2 == 0 ? 1 : 0) << "pass " << i;
        // A pass does not read the target it draws into. The pass count is even, so the last index
        // is odd and its destination is 0.
        EXPECT_EQ(pass.source, 1 - pass.destination) << "pass " << i;
    }
    EXPECT_EQ(BlurPassAt(BlurPassCount(2) - 1).destination, 0) << "the result is in the first";
}
