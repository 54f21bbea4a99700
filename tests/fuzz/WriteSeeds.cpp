// Writes the document fuzzer's seed corpus: one file per seed.
#include "tests/fuzz/SeedCorpus.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const auto seeds = DocumentSeeds();
    return !seeds.empty() && WriteSeedFolder(argv[1], seeds) ? 0 : 1;
}
