#include "tools/picture-maker/MovingSpritePictures.h"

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

// The jagged middle of a flash stroke at height v: it wanders sideways by a few sines.
double StrokeMiddle(double v, double start, double lean)
{
    return start + lean * v + 0.06 * std::sin(v * 23.0) + 0.04 * std::sin(v * 51.0 + 1.3);
}
} // namespace

Picture Bird(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The body: a slim ellipse low in the middle, the head a disc at its right end.
        const double bu = (u - 0.5) / 0.3, bv = (v - 0.7) / 0.1;
        const double body = Disc(std::sqrt(bu * bu + bv * bv), 1.0);
        const double head = Disc(std::hypot((u - 0.78) * 2.0, v - 0.67), 0.1);
        // The wings rise from the body's middle to their tips at the top corners.
        const double rise = 0.7 - std::fabs(u - 0.5) * 1.3;
        const double thickness = 0.05 * (1.2 - 2.0 * std::fabs(u - 0.5));
        const double wing = std::fabs(u - 0.5) < 0.45 ? Line(v - rise, thickness) : 0.0;
        return Rgba{0.12, 0.12, 0.16, std::max({body, head, wing})};
    });
}

Picture Ghost(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The head: a disc at the right; the eyes two dark dots on it.
        const double head = Disc(std::hypot((u - 0.7) * 1.4, v - 0.45), 0.3);
        const bool eye =
            std::hypot(u - 0.76, v - 0.38) < 0.035 || std::hypot(u - 0.86, v - 0.38) < 0.035;
        // The body trails left from the head, its hem waving, thinning towards its end.
        const double hem = 0.72 + 0.06 * std::sin(u * 28.0);
        const double body = u < 0.7 && v > 0.25 && v < hem ? std::min(1.0, (u - 0.05) * 2.5) : 0.0;
        const double shape = std::max(head, body) * 0.85;
        if (eye && head > 0.5)
            return Rgba{0.1, 0.1, 0.2, 0.9};
        return Rgba{0.92, 0.95, 1.0, shape};
    });
}

Picture RayShaft(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        const double across = std::pow(std::sin(kPi * u), 2.0);
        const double along = std::pow(1.0 - v, 1.5) * std::min(1.0, v * 20.0);
        return Rgba{1.0, 0.98, 0.9, across * along};
    });
}

Picture Flash(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double reach = Disc(std::hypot(u - 0.5, v - 0.5), 0.5);
        const double main = Line(u - StrokeMiddle(v, 0.45, 0.1), 0.012);
        const double left = v > 0.35 ? Line(u - StrokeMiddle(v, 0.63, -0.45), 0.008) : 0.0;
        const double right = v > 0.55 ? Line(u - StrokeMiddle(v, 0.3, 0.4), 0.008) : 0.0;
        const double stroke = std::max({main, left * 0.8, right * 0.8});
        const double glow = std::exp(-std::pow(std::hypot(u - 0.5, v - 0.5) / 0.28, 2.0));
        const double light = std::max(stroke, 0.55 * glow) * reach;
        return Rgba{0.8 + 0.2 * stroke, 0.85 + 0.15 * stroke, 1.0, light};
    });
}
