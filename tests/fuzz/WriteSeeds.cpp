// Writes the fuzzer's seed corpus: valid documents from the writing stream, one file each.
#include "document/archive/DocumentFuzzing.h"
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    auto seeds = WriteDocumentSeedsForFuzzing();
    // Whole scene documents: slides, layers with their camera records, stored pictures.
    seeds.push_back(WriteSizedDocument(1, 2, 2));
    seeds.push_back(WriteSizedDocument(3, 4, 3));
    // The special layer kinds, each with its record and the layer record after it.
    seeds.push_back(WriteLayerKindDocument(4, 3));
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(seeds[i].data()),
                   static_cast<std::streamsize>(seeds[i].size()));
        if (!file)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
