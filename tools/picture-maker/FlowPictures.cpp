#include "tools/picture-maker/FlowPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <cmath>

Picture SoftFlake(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double distance = std::hypot(u - 0.5, v - 0.5);
        // A gaussian glow cut off by a disc, so the square's edge stays clear.
        const double glow = std::exp(-distance * distance * 22.0) * Disc(distance, 0.48);
        return Rgba{1.0, 1.0, 1.0, glow};
    });
}

Picture RainStreak(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        const double across = Disc(std::fabs(u - 0.5), 0.3);
        // v runs from the streak's top (0) to its foot (1): it brightens as it falls.
        const double along = v * Disc(std::fabs(v - 0.5), 0.5);
        return Rgba{0.75, 0.85, 1.0, across * along};
    });
}
