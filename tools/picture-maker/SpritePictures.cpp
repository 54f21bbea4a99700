#include "tools/picture-maker/SpritePictures.h"

#include <algorithm>
#include <cmath>

Picture SoftDot(uint32_t side)
{
    Picture picture{side, side, 3, {}};
    picture.pixels.reserve(size_t(side) * side * 3);
    for (uint32_t y = 0; y < side; ++y)
    {
        for (uint32_t x = 0; x < side; ++x)
        {
            const double u = (x + 0.5) / side * 2.0 - 1.0;
            const double v = (y + 0.5) / side * 2.0 - 1.0;
            // exp(-8 r^2) x 255 rounds to 0 from r = 0.9 on.
            const double level = std::exp(-8.0 * (u * u + v * v));
            const auto byte = static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
            picture.pixels.insert(picture.pixels.end(), {byte, byte, byte});
        }
    }
    return picture;
}
