/*
 * Draws an atlas of four drops and a strip that fades to both sides. DropAtlas finds the cell a
 * pixel lies in, stretches that cell to 0 to 1 and lets DropShade draw one drop there.
 */
#include "tools/picture-maker/RainAndRayPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

// A drop within its cell: an ellipse of the half axes (fractions of the cell), a glint at its
// upper left.
Rgba DropShade(double u, double v, double halfWidth, double halfHeight)
{
    const double du = (u - 0.5) / halfWidth, dv = (v - 0.5) / halfHeight;
    const double shape = Disc(std::sqrt(du * du + dv * dv), 1.0);
    // Measured in half axes, so the glint moves and stretches with the drop.
    const double glint = std::exp(-((du + 0.35) * (du + 0.35) + (dv + 0.35) * (dv + 0.35)) * 12.0);
    return Rgba{0.7 + 0.3 * glint, 0.85 + 0.15 * glint, 1.0, shape * (0.5 + 0.5 * glint)};
}
} // namespace

Picture DropAtlas(uint32_t cell)
{
    // Row by row from the top left. Half axes stay below 0.5, which keeps a drop out of its
    // neighbours' cells.
    const double axes[4][2] = {{0.4, 0.4}, {0.45, 0.3}, {0.3, 0.45}, {0.25, 0.25}};
    return Drawn(cell * 2, cell * 2, [&axes](double u, double v) {
        const int column = u < 0.5 ? 0 : 1, row = v < 0.5 ? 0 : 1;
        const double* a = axes[row * 2 + column];
        // At u 0.75 the column is 1, and 1.5 - 1 gives 0.5, the middle of the right cell.
        return DropShade(u * 2 - column, v * 2 - row, a[0], a[1]);
    });
}

Picture RayStrip(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double) {
        const double across = std::sin(kPi * u);
        return Rgba{1.0, 1.0, 1.0, across * across};
    });
}
