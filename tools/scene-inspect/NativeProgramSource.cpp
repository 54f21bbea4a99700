#include "tools/scene-inspect/DocumentSource.h"

// Programs are Windows modules: only the Windows build maps them to find their resources.
bool ReadProgramDocument(const std::string& path, std::vector<uint8_t>&, std::string& error)
{
    error = "reading the resources of " + path + " needs the Windows build of scene-inspect";
    return false;
}
