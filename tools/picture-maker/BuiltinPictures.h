// The program's own pictures, drawn by code so that the build needs no picture files.
#pragma once

#include "tools/picture-maker/PngWriter.h"

class BuiltinPictures
{
public:
    static constexpr uint32_t kSplashSide = 256;
    static constexpr uint32_t kWaveSide = 512;

    // "DDS" 5, the splash and the default layer picture: a glowing orb with a golden ring on a
    // deep blue ground, RGB.
    static Picture Splash();

    // "DDS" 2, the lake's wave height picture: grey heights from a sum of plane waves whose
    // wave numbers are whole cycles per picture, so the picture tiles without a seam.
    static Picture Waves();
};
