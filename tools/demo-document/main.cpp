// demo-document: writes the demo scene document that the build embeds as "DDS" 107.
//   demo-document OUTPUT [ID=EFFECT.fxo ...]
// Each compiled effect is stored under its "common_res.dll" id.
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <cstdlib>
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

// "ID=PATH": the id, then the file's bytes; false for anything else or an empty file.
bool ReadStoredEffect(const std::string& argument, StoredEffect& effect)
{
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    char* end = nullptr;
    const long id = std::strtol(argument.c_str(), &end, 10);
    if (end != argument.c_str() + equals || id <= 0 || id > 0xFFFF)
        return false;
    effect.id = static_cast<int>(id);
    return ReadAll(argument.c_str() + equals + 1, effect.bytes) && !effect.bytes.empty();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: demo-document OUTPUT [ID=EFFECT ...]\n");
        return 2;
    }
    DemoResources resources;
    for (int i = 2; i < argc; ++i)
    {
        StoredEffect effect;
        if (!ReadStoredEffect(argv[i], effect))
        {
            std::fprintf(stderr, "demo-document: cannot read the effect %s\n", argv[i]);
            return 1;
        }
        resources.effects.push_back(std::move(effect));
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
