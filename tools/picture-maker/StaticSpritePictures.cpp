#include "tools/picture-maker/StaticSpritePictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

// 1 within the half width of the line's middle, falling smoothly to 0 at twice that.
double Line(double distance, double halfWidth)
{
    return Disc(std::fabs(distance), halfWidth * 2.0);
}
} // namespace

Picture Lamp(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double distance = std::hypot(u - 0.5, v - 0.5);
        const double core = Disc(distance, 0.18);
        const double halo = std::exp(-distance * distance * 30.0) * Disc(distance, 0.5);
        return Rgba{1.0, 0.85 + 0.15 * core, 0.45 + 0.55 * core, std::max(core, halo)};
    });
}

Picture Flower(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The blossom is round on screen whatever the picture's shape: v counts double.
        const double blossom = Disc(std::hypot(u - 0.5, (v - 0.25) * 0.5), 0.3);
        const double centre = Disc(std::hypot(u - 0.5, (v - 0.25) * 0.5), 0.1);
        const double stem = v > 0.25 ? Line(u - 0.5, 0.04) : 0.0;
        if (blossom > 0.0)
            return Rgba{0.95, 0.2 + 0.7 * centre, 0.25 - 0.2 * centre, blossom};
        return Rgba{0.2, 0.6, 0.15, stem};
    });
}

Picture GrassBlade(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // v runs from the tip (0) to the foot (1); the blade bends slightly to one side.
        const double middle = 0.5 + 0.15 * (1.0 - v) * (1.0 - v);
        const double halfWidth = 0.22 * v;
        const double blade = Line(u - middle, halfWidth);
        return Rgba{0.25 + 0.2 * (1.0 - v), 0.55 + 0.25 * (1.0 - v), 0.15, blade};
    });
}

Picture SparkStrip(uint32_t side, uint32_t frameCount)
{
    const uint32_t frames = std::max(frameCount, 1u);
    return Drawn(side * frames, side, [frames](double u, double v) {
        const double across = u * frames;
        const double frame = std::floor(across);
        const double x = across - frame;
        // A zig-zag whose bends move with the frame.
        const double path = 0.5 + 0.18 * std::sin(x * 9.0 + frame * 2.1) *
                                      std::sin(x * kPi) * std::cos(x * 23.0 - frame * 1.3);
        const double filament = Line(v - path, 0.02);
        const double glow = std::exp(-std::fabs(v - path) * 18.0) * std::sin(x * kPi);
        const double light = std::max(filament, 0.6 * glow);
        return Rgba{0.7 + 0.3 * filament, 0.8 + 0.2 * filament, 1.0, light};
    });
}

namespace
{
constexpr uint32_t kArcWidth = 256;
constexpr uint32_t kArcHeight = 64;
// The band a segment shows; the picture is clear outside it.
constexpr double kArcBandTop = 0.195;
constexpr double kArcBandBottom = 0.805;

// A filament in each half of the picture: at x (0 to 1 along the half) it runs at v = 0.5 plus
// the wander, which is 0 at both ends, with the core's half width and a glow around it.
template <class Wander>
Picture Arc(double coreHalfWidth, double glowFalloff, Wander wander)
{
    return Drawn(kArcWidth, kArcHeight, [=](double u, double v) {
        if (v < kArcBandTop || v > kArcBandBottom)
            return Rgba{1.0, 1.0, 1.0, 0.0};
        const int half = u < 0.5 ? 0 : 1;
        const double x = u * 2.0 - half;
        const double path = 0.5 + wander(x, half) * std::sin(x * kPi);
        const double distance = std::fabs(v - path);
        const double core = Line(distance, coreHalfWidth);
        // The glow fades out before the band's edges.
        const double edge = std::min(v - kArcBandTop, kArcBandBottom - v) / 0.05;
        const double glow = std::exp(-distance * glowFalloff) * std::min(edge, 1.0);
        return Rgba{0.75 + 0.25 * core, 0.85 + 0.15 * core, 1.0, std::max(core, 0.7 * glow)};
    });
}
} // namespace

Picture CracklingArc()
{
    return Arc(0.012, 30.0, [](double x, int half) {
        return 0.12 * std::sin(x * 31.0 + half * 2.0) * std::cos(x * 13.0 - half);
    });
}

Picture SmoothArc()
{
    return Arc(0.05, 12.0, [](double x, int half) {
        return 0.06 * std::sin(x * 2.0 * kPi + half * kPi);
    });
}

Picture GlowBlob(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double distance = std::hypot(u - 0.5, v - 0.5);
        return Rgba{1.0, 1.0, 1.0, std::exp(-distance * distance * 16.0) * Disc(distance, 0.5)};
    });
}
