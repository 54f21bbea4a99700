#include "tools/picture-maker/BuiltinPictures.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

uint8_t ToByte(double value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

struct PlaneWave
{
    int cyclesX;
    int cyclesY;
    double amplitude;
    double phase;
};

// Amplitudes add up to 0.48, so heights stay inside [0.02, 0.98].
constexpr PlaneWave kWaves[] = {
    {3, 1, 0.16, 0.0}, {-2, 5, 0.12, 1.3},  {7, -4, 0.08, 2.1},
    {1, 9, 0.06, 4.0}, {12, 7, 0.035, 0.7}, {-15, 11, 0.025, 5.2},
};

// The wave height at pixel (x, y) of a square picture of the side: every wave runs a whole
// number of cycles across it, so the heights tile without a seam at any side.
double WaveHeight(int x, int y, uint32_t side)
{
    double height = 0.5;
    for (const auto& wave : kWaves)
    {
        const double cycles = (wave.cyclesX * double(x) + wave.cyclesY * double(y)) / side;
        height += wave.amplitude * std::sin(kTwoPi * cycles + wave.phase);
    }
    return height;
}

// x wrapped into [0, side), so that slopes at the edges reach across the seam.
int Wrapped(int x, uint32_t side)
{
    const int n = static_cast<int>(side);
    return (x % n + n) % n;
}

// 128 + 127 x the slope as a fraction of the steepest: a signed value stored as a byte.
uint8_t SlopeByte(double slope, double steepest)
{
    const double fraction = steepest > 0.0 ? slope / steepest : 0.0;
    return static_cast<uint8_t>(std::lround(128.0 + 127.0 * fraction));
}
} // namespace

Picture BuiltinPictures::Splash()
{
    Picture picture{kSplashSide, kSplashSide, 3, {}};
    picture.pixels.reserve(size_t(kSplashSide) * kSplashSide * 3);
    for (uint32_t y = 0; y < kSplashSide; ++y)
    {
        for (uint32_t x = 0; x < kSplashSide; ++x)
        {
            const double u = (x + 0.5) / kSplashSide * 2.0 - 1.0;
            const double v = (y + 0.5) / kSplashSide * 2.0 - 1.0;
            const double r = std::sqrt(u * u + v * v);
            const double ground = 0.5 + 0.5 * v; // darker at the top
            const double glow = std::exp(-r * r * 6.0);
            const double ringDistance = (r - 0.62) / 0.05;
            const double ring = std::exp(-ringDistance * ringDistance);
            picture.pixels.push_back(ToByte(0.04 + 0.06 * ground + 0.55 * glow + 0.90 * ring));
            picture.pixels.push_back(ToByte(0.06 + 0.10 * ground + 0.75 * glow + 0.75 * ring));
            picture.pixels.push_back(ToByte(0.19 + 0.19 * ground + 1.00 * glow + 0.35 * ring));
        }
    }
    return picture;
}

Picture BuiltinPictures::Waves()
{
    Picture picture{kWaveSide, kWaveSide, 1, {}};
    picture.pixels.reserve(size_t(kWaveSide) * kWaveSide);
    for (uint32_t y = 0; y < kWaveSide; ++y)
    {
        for (uint32_t x = 0; x < kWaveSide; ++x)
            picture.pixels.push_back(ToByte(WaveHeight(int(x), int(y), kWaveSide)));
    }
    return picture;
}

Picture BuiltinPictures::WaterBump()
{
    const uint32_t side = kWaterBumpSide;
    std::vector<double> heights(size_t(side) * side);
    for (uint32_t y = 0; y < side; ++y)
    {
        for (uint32_t x = 0; x < side; ++x)
            heights[size_t(y) * side + x] = WaveHeight(int(x), int(y), side);
    }
    const auto at = [&](int x, int y) {
        return heights[size_t(Wrapped(y, side)) * side + size_t(Wrapped(x, side))];
    };
    std::vector<double> slopes(heights.size() * 2);
    double steepest = 0.0;
    for (int y = 0; y < int(side); ++y)
    {
        for (int x = 0; x < int(side); ++x)
        {
            const size_t i = (size_t(y) * side + size_t(x)) * 2;
            slopes[i] = (at(x + 1, y) - at(x - 1, y)) / 2.0;
            slopes[i + 1] = (at(x, y + 1) - at(x, y - 1)) / 2.0;
            steepest = std::max({steepest, std::fabs(slopes[i]), std::fabs(slopes[i + 1])});
        }
    }
    Picture picture{side, side, 3, {}};
    picture.pixels.reserve(size_t(side) * side * 3);
    for (size_t i = 0; i < slopes.size(); i += 2)
    {
        picture.pixels.push_back(SlopeByte(slopes[i], steepest));
        picture.pixels.push_back(SlopeByte(slopes[i + 1], steepest));
        picture.pixels.push_back(255);
    }
    return picture;
}

Picture BuiltinPictures::FlameBumpMap()
{
    Picture picture{kFlameSide, kFlameSide, 3, {}};
    picture.pixels.reserve(size_t(kFlameSide) * kFlameSide * 3);
    for (uint32_t y = 0; y < kFlameSide; ++y)
    {
        for (uint32_t x = 0; x < kFlameSide; ++x)
        {
            const double u = double(x) / kFlameSide, v = double(y) / kFlameSide;
            const double red = 0.6 * std::sin(kTwoPi * (2 * u + 3 * v) + 0.3) +
                               0.4 * std::sin(kTwoPi * (5 * u - 2 * v) + 1.1);
            const double green = 0.6 * std::sin(kTwoPi * (-3 * u + 2 * v) + 2.0) +
                                 0.4 * std::sin(kTwoPi * (u + 6 * v) + 0.5);
            picture.pixels.push_back(ToByte(0.5 + 0.39 * red));
            picture.pixels.push_back(ToByte(0.5 + 0.39 * green));
            picture.pixels.push_back(128);
        }
    }
    return picture;
}

Picture BuiltinPictures::FlameTongues()
{
    Picture picture{kFlameSide, kFlameSide, 4, {}};
    picture.pixels.reserve(size_t(kFlameSide) * kFlameSide * 4);
    for (uint32_t y = 0; y < kFlameSide; ++y)
    {
        for (uint32_t x = 0; x < kFlameSide; ++x)
        {
            const double u = double(x) / kFlameSide;
            const double rise = 1.0 - (y + 0.5) / kFlameSide; // 0 at the bottom, 1 at the top
            // Each tongue's tip, between about 0.2 and 0.9 of the height.
            const double tip = 0.55 + 0.2 * std::sin(kTwoPi * 5 * u) +
                               0.1 * std::sin(kTwoPi * 11 * u + 1.3) +
                               0.05 * std::sin(kTwoPi * 23 * u + 0.4);
            const double inside = 1.0 - rise / tip; // 1 at the root, 0 at the tip
            const double heat = std::clamp(inside, 0.0, 1.0);
            picture.pixels.push_back(ToByte(0.8 + 0.2 * heat));
            picture.pixels.push_back(ToByte(0.1 + 0.85 * heat * heat));
            picture.pixels.push_back(ToByte(0.6 * heat * heat * heat));
            picture.pixels.push_back(ToByte(std::clamp(inside * 1.5, 0.0, 1.0)));
        }
    }
    return picture;
}
