// Pictures drawn by code so that the build needs no picture files: the program's own, and
// stand-ins for pictures of the authoring tool's module that the demo document and the tests'
// module carry (never the program itself).
#pragma once

#include "tools/picture-maker/PngWriter.h"

class BuiltinPictures
{
public:
    static constexpr uint32_t kSplashSide = 256;
    static constexpr uint32_t kWaveSide = 512;
    static constexpr uint32_t kNoiseSide = 128;
    static constexpr uint32_t kFlamesSide = 128;
    static constexpr uint32_t kCloudSide = 256;

    // "DDS" 5, the splash and the default layer picture: a glowing orb with a golden ring on a
    // deep blue ground, RGB.
    static Picture Splash();

    // "DDS" 2, the lake's wave height picture: grey heights from a sum of plane waves whose
    // wave numbers are whole cycles per picture, so the picture tiles without a seam.
    static Picture Waves();

    static constexpr uint32_t kFlameSide = 256;

    // "common_res.dll" 62, the flame layer's bump map: red and green offsets around 128 from
    // sines of whole cycles across the picture, so it tiles without a seam; blue 128. RGB.
    static Picture FlameBumpMap();

    // "common_res.dll" 7, the flame layer's fire pattern: tongues of flame, opaque at the
    // bottom and clear at the top, white-yellow at their roots and red at their tips, tiling
    // across (whole cycles in u). The colour is darkened by the opacity, so that the fire,
    // which reads how hot a pixel burns from the pattern's red alone, burns nothing where the
    // pattern is clear. RGBA.
    static Picture FlameTongues();

    static constexpr uint32_t kWaterBumpSide = 256;

    // "common_res.dll" 89, the water effect's bump picture: the slopes of the same tiling
    // waves, taken across the seam, as 128 + 127 x slope / steepest slope in red (along x) and
    // green (along y), blue 255. RGB, so it tiles too.
    static Picture WaterBump();

    static constexpr uint32_t kGlyphSheetWidth = 32;
    static constexpr uint32_t kGlyphSheetHeight = 960;
    // The sheet holds height / width + 2 glyphs, each a strip of equal height.
    static constexpr uint32_t kGlyphCount = kGlyphSheetHeight / kGlyphSheetWidth + 2;

    // "common_res.dll" 40, the code rain's glyph sheet: 32 strips of 30 rows, one dot-matrix
    // glyph each, white on alpha 0. RGBA.
    static Picture GlyphSheet();

    static constexpr uint32_t kGlassSide = 512;
    static constexpr uint32_t kStandWidth = 512;
    static constexpr uint32_t kStandHeight = 206;

    // "common_res.dll" 58, the glass ball's first overlay: a soft white highlight, a crescent
    // along the upper left of the ball (radius 254 about the centre). RGBA.
    static Picture GlassHighlight();
    // "common_res.dll" 59, the second overlay: dark shading that deepens towards the ball's
    // rim at radius 254, clear outside it. RGBA.
    static Picture GlassRim();
    // "common_res.dll" 184, the ball's stand: a wooden pedestal, its top hollowed where the
    // ball sits. RGBA.
    static Picture GlassStand();

    // Stands in for "common_res.dll" 8, the fire's noise: grey value noise of four octaves on
    // lattices whose periods divide the side, so the picture tiles both ways without a seam.
    static Picture Noise();

    // Stands in for "common_res.dll" 93, the fire's pattern: grey flame tongues rising from a
    // bright bottom row into a black top, their heights whole cycles across so that the
    // picture tiles from left to right.
    static Picture Flames();

    // The demo's cloud picture, stored under a path of ours: grey puffs of four octaves of value
    // noise, clear sky between them, tiling both ways without a seam.
    static Picture Clouds();
};
