/*
 * Reads a whole file into a byte vector, replacing its contents; an empty file succeeds with no
 * bytes, and an unopenable one leaves the vector untouched.
 */
#include "tools/scene-inspect/DocumentSource.h"

#include <fstream>
#include <iterator>

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        error = "cannot read " + path;
        return false;
    }
    return true;
}
