#include "tests/fuzz/DocumentProbes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The seeds the fuzzer starts from must themselves be valid, or it starts from noise.
TEST(DocumentFuzzing, EverySeedReadsToItsLastByte)
{
    const auto seeds = WriteDocumentSeedsForFuzzing();
    ASSERT_GE(seeds.size(), 5u);
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_TRUE(ReadDocumentForFuzzing(seeds[i].data(), seeds[i].size())) << "seed " << i;
}

// The nested seed holds every probe in one record: cut anywhere after the header, it fails.
TEST(DocumentFuzzing, ASeedCutOrExtendedAnywhereFails)
{
    const auto seeds = WriteDocumentSeedsForFuzzing();
    const std::vector<uint8_t>& headerOnly = seeds.front();
    const std::vector<uint8_t>& nested = seeds[4];
    for (size_t cut = 0; cut < nested.size(); ++cut)
    {
        const bool emptyDocument = cut == headerOnly.size();
        EXPECT_EQ(ReadDocumentForFuzzing(nested.data(), cut), emptyDocument) << "cut at " << cut;
    }
    std::vector<uint8_t> extended = nested;
    extended.push_back(0);
    EXPECT_FALSE(ReadDocumentForFuzzing(extended.data(), extended.size()))
        << "a stray byte after the last record";
}
} // namespace
