/*
 * Computes white shapes whose form lies entirely in the alpha channel. Most are a formula handed
 * to Drawn and evaluated per pixel; the star instead starts out clear and has its alpha bytes
 * filled in from StarLight.
 */
#include "tools/picture-maker/AirBrushPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

// Clamping lets callers add up overlapping lights without checking the sum.
Rgba White(double alpha)
{
    return Rgba{1.0, 1.0, 1.0, std::clamp(alpha, 0.0, 1.0)};
}
} // namespace

// Distances are measured in radii, so the radius must not be zero. At the centre core and rays sum
// to 1 + 0.6 x 2 = 2.2, cut to 1; one radius out along an axis about 0.24 is left.
float StarLight(float x, float y, float cx, float cy, float radius)
{
    const float dx = std::fabs(x - cx) / radius, dy = std::fabs(y - cy) / radius;
    const float core = std::exp(-(dx * dx + dy * dy) * 4.0f);
    const float rays = std::exp(-dx * 12.0f - dy) + std::exp(-dy * 12.0f - dx);
    return std::min(1.0f, core + 0.6f * rays);
}

std::vector<Picture> DabFrames(uint32_t side, uint32_t frameCount)
{
    std::vector<Picture> frames;
    for (uint32_t frame = 0; frame < frameCount; ++frame)
    {
        // The phase makes one full turn over the set, so the last frame leads back into the first.
        // With 8 frames each step is 45 degrees of phase, which turns the five lobes by 9 degrees.
        const double phase = 2.0 * kPi * frame / std::max(frameCount, 1u);
        frames.push_back(Drawn(side, side, [phase](double u, double v) {
            const double du = u - 0.5, dv = v - 0.5;
            // The edge wavers with five lobes that turn from frame to frame.
            const double lobes = 0.04 * std::sin(5.0 * std::atan2(dv, du) + phase);
            return White(Disc(std::hypot(du, dv), 0.42 + lobes));
        }));
    }
    return frames;
}

Picture FourPointStar(uint32_t side)
{
    const float middle = side / 2.0f;
    const float radius = side * 0.3f;
    Picture star = Drawn(side, side, [](double, double) { return White(0.0); });
    for (uint32_t y = 0; y < side; ++y)
    {
        for (uint32_t x = 0; x < side; ++x)
        {
            // Clear at the square's edge, whatever the rays' tails.
            const double edge = Disc(std::hypot(x + 0.5 - middle, y + 0.5 - middle), middle);
            const double light = StarLight(x + 0.5f, y + 0.5f, middle, middle, radius) * edge;
            // Only the fourth byte of each pixel changes, so clear pixels stay white as well.
            star.pixels[(size_t(y) * side + x) * 4 + 3] = ChannelByte(light);
        }
    }
    return star;
}

Picture CrossFlare(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double du = std::fabs(u - 0.5) * 2.0, dv = std::fabs(v - 0.5) * 2.0;
        const double core = std::exp(-(du * du + dv * dv) * 30.0);
        // Each ray thins and fades towards the edge of the square.
        const double rays = std::exp(-du * 40.0) * (1.0 - dv) + std::exp(-dv * 40.0) * (1.0 - du);
        return White(core + rays);
    });
}

Picture Halo(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;
        // Full strength at 0.7 of the way to the edge, falling to about 0.37 at 0.12 to either
        // side.
        const double ring = (r - 0.7) / 0.12;
        return White(std::exp(-ring * ring) * (r < 1.0 ? 1.0 : 0.0));
    });
}

Picture CurtainBand(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // v runs down the picture: 1 at the foot, 0 at the top.
        const double rise = std::pow(v, 1.5);
        const double sides = std::sin(kPi * u);
        // The last 3 percent above the foot fade out to avoid a hard lower edge: at v = 0.985 the
        // factor is 0.5.
        return White(rise * sides * sides * (v < 0.97 ? 1.0 : (1.0 - v) / 0.03));
    });
}
