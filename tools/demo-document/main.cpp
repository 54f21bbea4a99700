// demo-document: writes the demo scene document that the build embeds as "DDS" 107.
//   demo-document OUTPUT [BLUR_EFFECT.fxo PARTICLE_EFFECT.fxo]
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
bool ReadAll(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::fprintf(stderr, "usage: demo-document OUTPUT [BLUR_EFFECT PARTICLE_EFFECT]\n");
        return 2;
    }
    DemoResources resources;
    if (argc == 4 &&
        (!ReadAll(argv[2], resources.blurEffect) || resources.blurEffect.empty() ||
         !ReadAll(argv[3], resources.particleEffect) || resources.particleEffect.empty()))
    {
        std::fprintf(stderr, "demo-document: cannot read the effects %s and %s\n", argv[2],
                     argv[3]);
        return 1;
    }
    const std::vector<uint8_t> document = WriteDemoDocument(resources);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(document.data()),
              static_cast<std::streamsize>(document.size()));
    if (!out)
    {
        std::fprintf(stderr, "demo-document: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
