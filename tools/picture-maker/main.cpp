// quorrix-pictures SPLASH.png WAVES.png FLAME_BUMP.png FLAME.png WATER_BUMP.png GLYPHS.png
//     HIGHLIGHT.png RIM.png STAND.png: writes the
// program's own pictures and the stand-ins of the module's pictures.
#include "tools/picture-maker/BuiltinPictures.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool WritePng(const std::string& path, const Picture& picture)
{
    const std::vector<uint8_t> bytes = PngWriter::Encode(picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!bytes.empty() && !out.fail())
        return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    std::remove(path.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 10)
    {
        std::fprintf(stderr,
                     "usage: quorrix-pictures SPLASH.png WAVES.png FLAME_BUMP.png FLAME.png "
                     "WATER_BUMP.png GLYPHS.png HIGHLIGHT.png RIM.png STAND.png\n");
        return 2;
    }
    const bool ok = WritePng(argv[1], BuiltinPictures::Splash()) &&
                    WritePng(argv[2], BuiltinPictures::Waves()) &&
                    WritePng(argv[3], BuiltinPictures::FlameBumpMap()) &&
                    WritePng(argv[4], BuiltinPictures::FlameTongues()) &&
                    WritePng(argv[5], BuiltinPictures::WaterBump()) &&
                    WritePng(argv[6], BuiltinPictures::GlyphSheet()) &&
                    WritePng(argv[7], BuiltinPictures::GlassHighlight()) &&
                    WritePng(argv[8], BuiltinPictures::GlassRim()) &&
                    WritePng(argv[9], BuiltinPictures::GlassStand());
    return ok ? 0 : 1;
}
