// scene-inspect: loads a scene document the way the player does and prints its slides, layers
// and objects, or why it does not load (then the exit code is 1).
//   scene-inspect DOCUMENT.dds        a document file
//   scene-inspect --program Quorrix.scr   the document a program carries ("DDS" 107)
#include "show/slides/DocumentLoader.h"
#include "tools/scene-inspect/DocumentReport.h"
#include "tools/scene-inspect/DocumentSource.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const bool program = argc == 3 && std::string(argv[1]) == "--program";
    if (argc != 2 && !program)
    {
        std::cerr << "usage: scene-inspect DOCUMENT | scene-inspect --program PROGRAM.scr\n";
        return 2;
    }
    const std::string path = argv[argc - 1];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!(program ? ReadProgramDocument(path, bytes, error) : ReadFileBytes(path, bytes, error)))
    {
        std::cerr << "scene-inspect: " << error << "\n";
        return 1;
    }
    LoadedDocument document;
    if (FAILED(ReadDocument(bytes.data(), bytes.size(), document)))
    {
        std::cerr << "scene-inspect: " << path << ": Could not load required media. ("
                  << document.failure << ")\n";
        return 1;
    }
    std::cout << path << ": " << bytes.size() << " bytes\n";
    PrintDocument(std::cout, document);
    return 0;
}
