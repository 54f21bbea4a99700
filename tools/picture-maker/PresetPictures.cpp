/*
 * Draws particle pictures from simple falloffs: gaussians for glow and haze, Disc for edges that
 * must reach zero, and a sine for the beam's ends. Each shade works on (u, v) from 0 to 1 with v
 * downwards, and Drawn samples it and stores the bytes. The outline is carried by alpha.
 */
#include "tools/picture-maker/PresetPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;
} // namespace

Picture FogCloud(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        // Centre u, centre v and radius of each blob. A blob adds 1 at its centre and about 0.08
        // at its radius; the sum is halved below, so a single blob alone stays half clear.
        const double blobs[][3] = {{0.5, 0.5, 0.3}, {0.35, 0.55, 0.2}, {0.65, 0.45, 0.22},
                                   {0.5, 0.38, 0.18}};
        double density = 0.0;
        for (const auto& blob : blobs)
        {
            const double d = std::hypot(u - blob[0], v - blob[1]) / blob[2];
            density += std::exp(-2.5 * d * d);
        }
        // Clear well before the square's edge, so that no sprite shows its outline.
        const double edge = Disc(std::hypot(u - 0.5, v - 0.5), 0.5);
        return Rgba{0.85, 0.87, 0.9, std::min(1.0, density * 0.5) * edge};
    });
}

Picture BokehRing(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double r = std::hypot(u - 0.5, v - 0.5) / 0.45;
        const double disc = Disc(r, 1.0);
        // Strongest at r 0.85, inside the disc's end at r 1, and down to 1/e at 0.08 to either
        // side.
        const double rim = std::exp(-std::pow((r - 0.85) / 0.08, 2.0));
        return Rgba{1.0, 0.95, 0.8, std::min(1.0, disc * 0.35 + rim * 0.6)};
    });
}

Picture Flame(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // t runs from 0 at the tip (top) to 1 at the root.
        const double t = v;
        const double halfWidth = 0.42 * std::sqrt(std::max(0.0, t)) * (1.1 - t * 0.4);
        // At zero width the 2.0 stands for a place outside the body and avoids the division.
        const double across = halfWidth > 0.0 ? std::fabs(u - 0.5) / halfWidth : 2.0;
        // The second factor fades the top quarter and the third the bottom quarter, so neither end
        // is cut off hard.
        const double body = Disc(across, 1.0) * Disc(1.0 - t, 1.0) * Disc(t * 0.9, 0.9);
        const double heat = std::clamp(t * 1.2 - across * 0.5, 0.0, 1.0);
        return Rgba{1.0, 0.25 + 0.7 * heat, 0.05 + 0.6 * heat * heat, body};
    });
}

Picture Droplet(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        const double du = (u - 0.5) / 0.4;
        // Round below the middle, narrowing to a point at the top.
        const double dv = v < 0.6 ? (v - 0.6) / 0.55 : (v - 0.6) / 0.35;
        const double narrow = v < 0.6 ? 1.0 - (0.6 - v) / 0.6 : 1.0;
        const double across = narrow > 0.05 ? du / narrow : 2.0;
        // Above v 0.6 the height counts only 0.3, so the narrowing of across shapes the point.
        const double shape = Disc(std::hypot(across, dv < 0.0 ? dv * 0.3 : dv), 1.0);
        const double glint = std::exp(-std::pow(std::hypot(u - 0.38, v - 0.62) / 0.08, 2.0));
        return Rgba{0.6 + 0.4 * glint, 0.8 + 0.2 * glint, 1.0, shape * (0.55 + 0.45 * glint)};
    });
}

Picture Beam(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        const double across = std::exp(-std::pow((u - 0.5) / 0.2, 2.0));
        const double along = std::sin(kPi * v);
        return Rgba{1.0, 0.97, 0.85, across * along};
    });
}
