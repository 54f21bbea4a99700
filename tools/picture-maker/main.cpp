// quorrix-pictures FOLDER: writes every generated picture into the folder, under its file name.
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/StaticSpritePictures.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// One row of the table that drives main: a file name and the function that draws its picture. The
// function takes no arguments, so a picture with parameters, such as Lamp, needs a wrapper with
// its values filled in before it can be listed.
struct NamedPicture
{
    const char* file;
    Picture (*draw)();
};

// The file names the build's resource scripts include (cmake/GeneratedResources.cmake).
const NamedPicture kPictures[] = {
    {"splash.png", BuiltinPictures::Splash},
    {"waves.png", BuiltinPictures::Waves},
    {"flame_bump.png", BuiltinPictures::FlameBumpMap},
    {"flame.png", BuiltinPictures::FlameTongues},
    {"water_bump.png", BuiltinPictures::WaterBump},
    {"glyphs.png", BuiltinPictures::GlyphSheet},
    {"glass_highlight.png", BuiltinPictures::GlassHighlight},
    {"glass_rim.png", BuiltinPictures::GlassRim},
    {"glass_stand.png", BuiltinPictures::GlassStand},
    {"noise.png", BuiltinPictures::Noise},
    {"flames.png", BuiltinPictures::Flames},
    {"clouds.png", BuiltinPictures::Clouds},
    {"arc_crackling.png", CracklingArc},
    {"arc_smooth.png", SmoothArc},
};

// Encodes the picture and writes it over any earlier file. An empty encoding counts as a failure,
// just like a stream error.
bool WritePng(const std::string& path, const Picture& picture)
{
    const std::vector<uint8_t> bytes = PngWriter::Encode(picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last buffered bytes, so it must come before the fail() test or a full
    // disk could go unnoticed.
    out.close();
    if (!bytes.empty() && !out.fail())
        return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    // Removes the partial file, so that a later step cannot pick up a truncated picture.
    std::remove(path.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: quorrix-pictures FOLDER\n");
        return 2;
    }
    for (const NamedPicture& named : kPictures)
    {
        // The first failure ends the run with 1; pictures written before it stay in the folder.
        if (!WritePng(std::string(argv[1]) + "/" + named.file, named.draw()))
            return 1;
    }
    return 0;
}
