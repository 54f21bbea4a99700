// demo-document: writes the demo scene document that the build embeds as "DDS" 107.
//   demo-document OUTPUT MP3 [EFFECT_FOLDER]
// The MP3 is the demo's own (tools/mp3-maker). With the folder, the document stores the compiled
// stand-in effects NAME.fxo found there.
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

bool ReadEffects(const std::string& folder, DemoResources& resources)
{
    for (const std::string& name : DemoEffectNames())
    {
        const std::string path = folder + "/" + name + ".fxo";
        std::vector<uint8_t>& bytes = resources.effects[name];
        if (!ReadAll(path, bytes) || bytes.empty())
        {
            std::fprintf(stderr, "demo-document: cannot read the effect %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: demo-document OUTPUT MP3 [EFFECT_FOLDER]\n");
        return 2;
    }
    DemoResources resources;
    if (!ReadAll(argv[2], resources.mp3) || resources.mp3.empty())
    {
        std::fprintf(stderr, "demo-document: cannot read the MP3 %s\n", argv[2]);
        return 1;
    }
    if (argc == 4 && !ReadEffects(argv[3], resources))
        return 1;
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
