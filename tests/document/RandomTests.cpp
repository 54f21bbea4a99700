/*
 * Checks that the random generator gives a fixed, repeatable sequence and that its helpers draw
 * from that same sequence. The generator's state is shared by all callers, so each test seeds it
 * first and does not depend on which test ran before.
 */
#include "document/maths/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> Draw(int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(QuorrixRand());
    return draws;
}
} // namespace

// The sequence documents were authored against: the Microsoft C library's rand() from seed 1.
TEST(QuorrixRandom, SeedOneGivesTheKnownSequence)
{
    QuorrixSeedRandom(1);
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    EXPECT_EQ(Draw(8), expected);
}

TEST(QuorrixRandom, ReseedingReplaysTheSameDraws)
{
    const struct
    {
        const char* fault;
        uint32_t seed;
    } cases[] = {
        {"seed 0 must not be treated as 'unseeded'", 0},
        {"a seed with the top bit set must not be truncated", 0x80000001u},
        {"an ordinary seed", 12345},
    };
    for (const auto& c : cases)
    {
        QuorrixSeedRandom(c.seed);
        const std::vector<int> first = Draw(16);
        QuorrixSeedRandom(c.seed);
        EXPECT_EQ(Draw(16), first) << c.fault;
    }
}

TEST(QuorrixRandom, DrawsStayInFifteenBits)
{
    QuorrixSeedRandom(7);
    for (int i = 0; i < 100000; ++i)
    {
        // Fifteen bits mean 0 to 32767. ASSERT ends the test at the first bad draw, where EXPECT
        // could report up to 100000 failures.
        const int value = QuorrixRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kQuorrixRandMax);
    }
}

// Each helper takes exactly one draw, so callers that mix them keep the sequence's order.
TEST(QuorrixRandom, FractionAndParityTakeOneDrawEach)
{
    QuorrixSeedRandom(1);
    // The divisor is the largest draw, so 1.0 itself can be reached: a draw of 32767 gives exactly
    // 1.
    EXPECT_FLOAT_EQ(QuorrixRandUnit(), 41.0f / 32767.0f);
    EXPECT_TRUE(QuorrixRandOdd()) << "second draw 18467 is odd";
    EXPECT_FALSE(QuorrixRandOdd()) << "third draw 6334 is even";
    EXPECT_EQ(QuorrixRand(), 26500) << "fourth draw";
}
