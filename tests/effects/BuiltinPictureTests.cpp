// The generated pictures decode with D3DX to exactly what the picture maker drew, and the
// stand-in resource module carries the compiled effects and pictures under their ids.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"
#include "tools/picture-maker/BuiltinPictures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Two independent references are held against the files on disk. The first test draws the pictures
// afresh in memory, decodes the PNG files on a test device and counts differing texels, with
// DrawnTexel turning drawn bytes into the texture's format. The second maps the resource module as
// plain data and compares what ModuleResource copies out of it with the source files, byte for
// byte. The module handle has to stay open during those lookups, but the vectors they return own
// their bytes.
struct ModuleDeleter
{
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

std::vector<uint8_t> ModuleResource(HMODULE module, WORD id, const wchar_t* type)
{
    // Each step runs only if the one before it succeeded, so a missing resource ends as an empty
    // vector instead of a lock on a null handle.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return {};
    // The locked bytes belong to the module and need no release, so they are copied out before the
    // module can be freed.
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(module, found));
}

// Texel (x, y) of the drawn picture as A8R8G8B8: grey pictures decode to equal channels.
D3DCOLOR DrawnTexel(const Picture& picture, UINT x, UINT y)
{
    // Rows are packed without padding: at width 4 with 3 channels, texel (1, 2) starts at byte (2
    // * 4 + 1) * 3 = 27.
    const uint8_t* p = &picture.pixels[(size_t(y) * picture.width + x) * picture.channels];
    if (picture.channels == 1)
        return D3DCOLOR_ARGB(255, p[0], p[0], p[0]);
    return D3DCOLOR_ARGB(picture.channels == 4 ? p[3] : 255, p[0], p[1], p[2]);
}
} // namespace

TEST(BuiltinPictures, DecodeWithD3DXToWhatWasDrawn)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* file;
        Picture drawn;
    } cases[] = {
        {"splash.png", BuiltinPictures::Splash()},
        {"waves.png", BuiltinPictures::Waves()},
        {"flame_bump.png", BuiltinPictures::FlameBumpMap()},
        {"flame.png", BuiltinPictures::FlameTongues()},
        {"noise.png", BuiltinPictures::Noise()},
        {"flames.png", BuiltinPictures::Flames()},
        {"clouds.png", BuiltinPictures::Clouds()},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> png = ReadWholeFile(PicturePath(c.file));
        ASSERT_FALSE(png.empty()) << c.file;
        DX_ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info;
        // D3DX may round the texture up to powers of two, but without a filter the image is not
        // stretched, so texel (x, y) keeps its place. The forced format lets the locked bits be
        // read as D3DCOLOR.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                      device.Device(), png.data(), UINT(png.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                      0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                      &info, nullptr, &texture),
                  S_OK)
            << c.file;
        // The info describes the image in the file, not the possibly larger texture.
        EXPECT_EQ(info.Width, c.drawn.width) << c.file;
        EXPECT_EQ(info.Height, c.drawn.height) << c.file;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
        // Counting gives one message per picture rather than one per wrong texel.
        int mismatches = 0;
        for (UINT y = 0; y < c.drawn.height; ++y)
        {
            // Pitch is in bytes and can exceed width * 4, so the row is found by bytes before the
            // cast.
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                                y * locked.Pitch);
            for (UINT x = 0; x < c.drawn.width; ++x)
                mismatches += row[x] != DrawnTexel(c.drawn, x, y);
        }
        texture->UnlockRect(0);
        EXPECT_EQ(mismatches, 0) << c.file;
    }
}

TEST(CommonResourceStandIn, CarriesTheEffectsAndPicturesUnderTheirIds)
{
    const ModuleHandle module(
        LoadLibraryExA(QUORRIX_COMMON_RES_TEST, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE));
    ASSERT_TRUE(module) << QUORRIX_COMMON_RES_TEST;
    const struct
    {
        WORD id;
        // Either a string or a small integer cast to a pointer; FindResourceW tells them apart.
        const wchar_t* type;
        std::string file;
    } cases[] = {
        {202, MAKEINTRESOURCEW(10) /* RT_RCDATA */, EffectBinaryPath("blur")},
        {185, MAKEINTRESOURCEW(10), EffectBinaryPath("particles")},
        {76, MAKEINTRESOURCEW(10), EffectBinaryPath("brightness_light")},
        {77, MAKEINTRESOURCEW(10), EffectBinaryPath("directional_waves")},
        {88, MAKEINTRESOURCEW(10), EffectBinaryPath("underwater_wobble")},
        {190, MAKEINTRESOURCEW(10), EffectBinaryPath("coloured_light")},
        {5, L"DDS", PicturePath("splash.png")},
        {2, L"DDS", PicturePath("waves.png")},
        {63, MAKEINTRESOURCEW(10), EffectBinaryPath("flame_distortion")},
        {62, L"DDS", PicturePath("flame_bump.png")},
        {7, L"DDS", PicturePath("flame.png")},
        {92, MAKEINTRESOURCEW(10), EffectBinaryPath("fire")},
        {102, MAKEINTRESOURCEW(10), EffectBinaryPath("expand")},
        {103, MAKEINTRESOURCEW(10), EffectBinaryPath("radial_wave")},
        {241, MAKEINTRESOURCEW(10), EffectBinaryPath("rotation")},
        {242, MAKEINTRESOURCEW(10), EffectBinaryPath("bend")},
        {243, MAKEINTRESOURCEW(10), EffectBinaryPath("day_to_night")},
        {231, MAKEINTRESOURCEW(10), EffectBinaryPath("perspective")},
        {232, MAKEINTRESOURCEW(10), EffectBinaryPath("stretch")},
        {233, MAKEINTRESOURCEW(10), EffectBinaryPath("ambervane_linear")},
        {234, MAKEINTRESOURCEW(10), EffectBinaryPath("ambervane_radial")},
        {235, MAKEINTRESOURCEW(10), EffectBinaryPath("ambervane_vortical")},
        {236, MAKEINTRESOURCEW(10), EffectBinaryPath("waterfall")},
        {237, MAKEINTRESOURCEW(10), EffectBinaryPath("cloud")},
        {8, L"DDS", PicturePath("noise.png")},
        {93, L"DDS", PicturePath("flames.png")},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> expected = ReadWholeFile(c.file);
        // A missing resource reads as empty too, so an empty file would compare equal to it.
        ASSERT_FALSE(expected.empty()) << c.file;
        EXPECT_EQ(ModuleResource(module.get(), c.id, c.type), expected) << "resource " << c.id;
    }
    EXPECT_TRUE(ModuleResource(module.get(), 202, L"DDS").empty()) << "an effect id is no picture";
}
