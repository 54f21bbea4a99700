/*
 * Checks the arithmetic behind quad batches without a device: how a count splits into batches,
 * which indices a quad gets and how many bytes they take.
 */
#include "show/quads/BatchLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SplitQuadBatches, SplitsIntoBatchesSixteenBitIndicesAddress)
{
    // Full batches come first and the remainder last, even when it is 0: 40000 = 2 x 16383 + 7234.
    const struct
    {
        const char* fault;
        uint32_t quads;
        std::vector<uint32_t> batches;
    } cases[] = {
        {"40000 quads", 40000, {16383, 16383, 7234}},
        {"100 quads fit one batch", 100, {100}},
        {"no quads: one empty batch", 0, {0}},
        {"a whole multiple ends with an empty batch", 16383, {16383, 0}},
        {"one past a batch", 16384, {16383, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitQuadBatches(c.quads), c.batches) << c.fault;
}

TEST(WriteQuadIndices, TwoTrianglesPerIndependentQuad)
{
    // The filler is no expected index, so an entry left unwritten shows up.
    std::vector<uint16_t> indices(12, 0xffff);
    WriteQuadIndices(indices.data(), 2);
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(indices, expected);

    std::vector<uint16_t> past(6 * 16385);
    WriteQuadIndices(past.data(), 16385);
    EXPECT_EQ(past[6 * 16383 + 5], 65535) << "quad 16383's last index is 4 x 16383 + 3";
    EXPECT_EQ(past[6 * 16384], 0) << "quad 16384 wraps to 16 bits";
}

TEST(QuadIndexBytes, TwelveBytesPerQuadWithoutOverflow)
{
    EXPECT_EQ(QuadIndexBytes(16383), 16383u * 12u);
    EXPECT_EQ(QuadIndexBytes(0), 0u);
    // Too large a count gives 0, the same answer as no quads.
    EXPECT_EQ(QuadIndexBytes(0xffffffffu), 0u) << "12 x 2^32 does not fit a buffer size";
}
