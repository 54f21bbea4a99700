// Writes the document fuzzer's seed corpus: one file per seed, and the demo's MP3 embedded in a
// document of its own.
//   document-fuzz-seeds OUTPUT_FOLDER MP3
#include "tests/fuzz/SeedCorpus.h"
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <fstream>

namespace
{
// The bytes of the demo's MP3 that its seed embeds: its first frames, well within the fuzzer's
// 64 KB inputs.
constexpr size_t kMp3SeedBytes = 8192;

bool ReadStart(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(kMp3SeedBytes, 0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(file.gcount() > 0 ? static_cast<size_t>(file.gcount()) : 0);
    return !bytes.empty();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER MP3\n", argv[0]);
        return 2;
    }
    auto seeds = DocumentSeeds();
    std::vector<uint8_t> mp3;
    if (!ReadStart(argv[2], mp3))
    {
        std::fprintf(stderr, "cannot read the MP3 %s\n", argv[2]);
        return 1;
    }
    seeds.push_back(WriteMp3Document(mp3));
    return seeds.size() > 1 && WriteSeedFolder(argv[1], seeds) ? 0 : 1;
}
