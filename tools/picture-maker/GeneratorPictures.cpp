/*
 * Draws pictures by handing Drawn a function that returns the colour and opacity at a point (u,
 * v), with v growing downwards. Shapes are measured in these relative coordinates, so they stretch
 * with the requested size, and Smooth softens the plant's outlines. GlyphFrames repeats its
 * drawing with a rising glow, while the others yield a single picture.
 */
#include "tools/picture-maker/GeneratorPictures.h"

#include "tools/picture-maker/ShadedPicture.h"
#include "tools/picture-maker/TextPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Gives 0 up to edge0 and 1 from edge1 on, with an S-curve between: Smooth(0.8, 1.0, 0.9) has t
// 0.5 and returns 0.5. The edges must differ, as their difference is the divisor.
double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

std::vector<Picture> GlyphFrames(char letter, uint32_t width, uint32_t height, uint32_t frameCount)
{
    std::vector<Picture> frames;
    for (uint32_t k = 0; k < frameCount; ++k)
    {
        // Runs from 0 to 1 inclusive: five frames give 0, 0.25, 0.5, 0.75 and 1. A single frame
        // takes 0, which avoids dividing by zero.
        const double glow = frameCount > 1 ? static_cast<double>(k) / (frameCount - 1) : 0.0;
        frames.push_back(Drawn(width, height, [letter, glow](double u, double v) {
            // The letter fills the picture but for a margin of half a cell on every side.
            const double x = u * (kFontColumns + 1) - 0.5;
            const double y = v * (kFontRows + 1) - 0.5;
            // Rounding down matters in the margin: a cast alone would turn -0.5 into cell 0 and
            // widen the letter's edge.
            const int column = static_cast<int>(std::floor(x));
            const int row = static_cast<int>(std::floor(y));
            if (FontDotLit(letter, column, row))
                return Rgba{1.0, 0.75 + 0.25 * glow, 0.2 + 0.6 * glow, 1.0};
            // A halo round lit cells, wider as the glow grows.
            const bool nearLit =
                FontDotLit(letter, column - 1, row) || FontDotLit(letter, column + 1, row) ||
                FontDotLit(letter, column, row - 1) || FontDotLit(letter, column, row + 1);
            return Rgba{1.0, 0.6, 0.1, nearLit ? 0.15 + 0.35 * glow : 0.0};
        }));
    }
    return frames;
}

Picture PlantPicture(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The stem leans a little as it rises, its foot at the middle of the bottom row.
        const double stemX = 0.5 + 0.06 * std::sin((1.0 - v) * 2.5);
        // The stem stops at v 0.18, inside the flower, which reaches down to 0.25 and covers the
        // cut end.
        const double stem = v > 0.18 ? 1.0 - Smooth(0.025, 0.04, std::fabs(u - stemX)) : 0.0;
        const auto leaf = [u, v](double cx, double cy, double rx, double ry) {
            const double dx = (u - cx) / rx, dy = (v - cy) / ry;
            return 1.0 - Smooth(0.8, 1.0, std::sqrt(dx * dx + dy * dy));
        };
        const double leaves = std::max(leaf(0.36, 0.62, 0.14, 0.05), leaf(0.66, 0.45, 0.14, 0.05));
        const double fx = (u - 0.5) / 0.16, fy = (v - 0.15) / 0.1;
        const double flowerDistance = std::sqrt(fx * fx + fy * fy);
        const double flower = 1.0 - Smooth(0.8, 1.0, flowerDistance);
        if (flower > 0.0)
        {
            const double heart = 1.0 - Smooth(0.3, 0.45, flowerDistance);
            return Rgba{1.0, 0.35 + 0.6 * heart, 0.6 - 0.5 * heart, flower};
        }
        const double green = std::max(stem, leaves);
        return Rgba{0.15, 0.55 + 0.2 * leaves, 0.15, green};
    });
}

Picture RayPicture(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // Halfway along, at u 0.5, about 0.35 of the opacity is left. The fractional power needs u
        // to be at most 1.
        const double along = std::pow(1.0 - u, 1.5);
        const double across = 1.0 - std::pow(std::fabs(2.0 * v - 1.0), 3.0);
        return Rgba{1.0, 0.95, 0.8, along * across};
    });
}
