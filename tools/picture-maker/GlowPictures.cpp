/*
 * Draws white or grey shapes whose form lies in the alpha channel alone: the colour stays constant
 * over a picture, and the opacity follows from the distance to the centre or to an axis.
 */
#include "tools/picture-maker/GlowPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

double Distance(double u, double v)
{
    return std::hypot(u - 0.5, v - 0.5);
}

// Clamping lets callers pass raw falloffs, such as the star's, which reaches 2.5 in the middle and
// turns negative outside its curve.
Rgba White(double alpha)
{
    return {1.0, 1.0, 1.0, std::clamp(alpha, 0.0, 1.0)};
}
} // namespace

Picture SparkDisc(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) { return White(Disc(Distance(u, v), 0.5)); });
}

Picture FourPointedStar(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        // Inside the curve sqrt|x| + sqrt|y| = 1: four points that thin out along the axes.
        const double x = std::fabs(u - 0.5) * 2.0;
        const double y = std::fabs(v - 0.5) * 2.0;
        return White(2.5 * (1.0 - std::sqrt(x) - std::sqrt(y)));
    });
}

Picture SoftGlow(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double r = Distance(u, v) * 2.0;
        // The second factor brings the glow to 0 at r 1, where the exponential alone would still
        // leave about 0.018 and end in a step.
        return White(r >= 1.0 ? 0.0 : std::exp(-4.0 * r * r) * (1.0 - r * r));
    });
}

Picture BoltStrip(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double, double v) {
        const double across = std::sin(v * kPi);
        return White(across * across * across);
    });
}

Picture SmokePuff(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        // The rim's waves use whole multiples of this angle, so the outline closes without a step
        // where atan2 jumps from pi to -pi.
        const double angle = std::atan2(v - 0.5, u - 0.5);
        // A few slow bumps round the rim make it lumpy rather than a disc.
        const double rim = 0.38 + 0.05 * std::sin(angle * 5.0) + 0.03 * std::cos(angle * 3.0 + 1.0);
        const double r = Distance(u, v) / rim;
        const double density = r >= 1.0 ? 0.0 : (1.0 - r * r) * (1.0 - r * r);
        return Rgba{0.85, 0.85, 0.87, density * 0.8};
    });
}
