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

namespace
{
// A picture of grey levels from a shade of (u, v) in [-1, 1] x [-1, 1], RGB.
template <class Shade>
Picture GreyPicture(uint32_t width, uint32_t height, Shade shade)
{
    Picture picture{width, height, 3, {}};
    picture.pixels.reserve(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            const double u = (x + 0.5) / width * 2.0 - 1.0;
            const double v = (y + 0.5) / height * 2.0 - 1.0;
            const auto byte = static_cast<uint8_t>(shade(u, v) ? 255 : 0);
            picture.pixels.insert(picture.pixels.end(), {byte, byte, byte});
        }
    }
    return picture;
}
} // namespace

Picture Arrow(uint32_t width, uint32_t height)
{
    return GreyPicture(width, height, [](double u, double v) {
        const bool shaft = u < 0.2 && std::fabs(v) < 0.25;
        const bool head = u >= 0.2 && std::fabs(v) < (1.0 - u) / 0.8 * 0.9;
        return u > -0.9 && u < 0.95 && (shaft || head);
    });
}

Picture Dial(uint32_t side)
{
    return GreyPicture(side, side, [](double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        const bool ring = r > 0.8 && r < 0.95;
        const bool hand = std::fabs(u) < 0.08 && v < 0.0 && v > -0.8;
        return ring || hand || r < 0.12;
    });
}
