/*
 * Computes five square textures one pixel at a time. Each function hands Drawn a shade, which gets
 * the pixel's middle as (u, v) with v growing downwards and returns a colour that Drawn turns into
 * RGBA bytes. Where a shape has an outline it lies in alpha. The shades keep no state and see only
 * fractions of the side, so another size changes the sampling and not the design.
 */
#include "tools/picture-maker/ObjectPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

// Eases from 0 at edge0 to 1 at edge1 along a cubic that is flat at both ends. The edges must
// differ, since their difference is the divisor.
double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

Picture ButterflyBody(uint32_t side)
{
    return Drawn(side, side, [](double, double v) {
        // v times 14 pi makes seven full waves, with a light ring at both ends.
        const double ring = 0.5 + 0.5 * std::cos(v * kPi * 14.0);
        return Rgba{0.25 + 0.2 * ring, 0.15 + 0.12 * ring, 0.08, 1.0};
    });
}

Picture ButterflyWing(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        // A rounded wing from the hinge at u 0: widest towards its tip.
        const double dx = u - 0.55;
        const double dy = (v - 0.5) * 1.3;
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double shape = u < 0.02 ? 0.0 : Disc(distance, 0.55);
        // The rim is fully dark by 0.48, before the alpha runs out at 0.55, so the soft outline
        // shows dark and not orange.
        const double rim = Smooth(0.38, 0.48, distance);
        const double spot = Disc(std::hypot(u - 0.78, v - 0.3), 0.07) +
                            Disc(std::hypot(u - 0.72, v - 0.72), 0.06);
        const double orange[3] = {1.0, 0.55, 0.1};
        Rgba colour{orange[0], orange[1], orange[2], shape * 0.95};
        colour.r = colour.r * (1.0 - rim) + 0.1 * rim;
        colour.g = colour.g * (1.0 - rim) + 0.05 * rim;
        colour.b = colour.b * (1.0 - rim) + 0.05 * rim;
        const double white = std::min(1.0, spot);
        colour.r += (1.0 - colour.r) * white;
        colour.g += (1.0 - colour.g) * white;
        colour.b += (1.0 - colour.b) * white;
        return colour;
    });
}

Picture ClockDial(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double dx = u - 0.5;
        // Turned round against v, so that positive dy points to 12 o'clock.
        const double dy = 0.5 - v;
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double disc = Disc(distance, 0.5);
        const double ring = Smooth(0.42, 0.45, distance);
        // Angle clockwise from 12 o'clock, in hours.
        const double hours = std::fmod(std::atan2(dx, dy) / (2.0 * kPi) * 12.0 + 12.0, 12.0);
        // The atan2 above takes dx first, so it measures from the top: due right gives 3, due left
        // gives -3, which the added 12 and fmod turn into 9.
        const double offMark = std::fabs(hours - std::round(hours));
        // Just before twelve rounds to 12 and just after it to 0, so both halves of the mark need
        // the test.
        const bool atTwelve = std::round(hours) == 0.0 || std::round(hours) == 12.0;
        const double markWidth = atTwelve ? 0.12 : 0.05;
        const double mark = (offMark < markWidth && distance > 0.32 && distance < 0.41) ? 1.0 : 0.0;
        const double dark = std::max(ring, mark);
        const double cream = 1.0 - 0.85 * dark;
        return Rgba{cream, cream * 0.96, cream * 0.85, disc};
    });
}

Picture ClockHands(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double across = 1.0 - Smooth(0.3, 0.4, std::fabs(u - 0.5));
        // The difference equals the rise over 0.03 to 0.1 minus the rise over 0.9 to 0.97: 0 at
        // both ends, 1 between.
        const double along = 1.0 - Smooth(0.9, 0.97, v) - (1.0 - Smooth(0.03, 0.1, v));
        return Rgba{0.08, 0.08, 0.1, std::clamp(across * along, 0.0, 1.0)};
    });
}

Picture Leaf(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        // A pointed oval along v, its vein down the middle.
        const double half = 0.42 * std::sin(kPi * std::clamp(v, 0.0, 1.0));
        const double across = std::fabs(u - 0.5);
        // At zero width Smooth's two edges would coincide and it would divide by zero.
        const double inside = half > 0.0 ? 1.0 - Smooth(half * 0.85, half, across) : 0.0;
        const double vein = 1.0 - Smooth(0.0, 0.02, across);
        const double red = 0.85 + 0.15 * v;
        return Rgba{red * (1.0 - 0.4 * vein), 0.45 * (1.0 - v) + 0.15, 0.05, inside};
    });
}
