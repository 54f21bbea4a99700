/*
 * Draws the pictures in two ways. The opaque RGB ones are filled here, with places running from -1
 * to 1 about the middle: SoftDot in grey levels, Arrow and Dial through GreyPicture in pure black
 * and white. The RGBA ones go through Drawn, whose places run from 0 to 1, and carry their shape
 * in alpha. In both, v grows downwards, so numbers cannot be moved from one kind to the other
 * unchanged.
 */
#include "tools/picture-maker/SpritePictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;
} // namespace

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
            const uint8_t byte = ChannelByte(level);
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
            // The shade answers yes or no, so edges are hard and there are no levels between.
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
        // The head's half height shrinks from 0.9 at u 0.2 towards 0 at u 1; the return cuts the
        // tip at 0.95.
        const bool head = u >= 0.2 && std::fabs(v) < (1.0 - u) / 0.8 * 0.9;
        return u > -0.9 && u < 0.95 && (shaft || head);
    });
}

Picture Dial(uint32_t side)
{
    return GreyPicture(side, side, [](double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        const bool ring = r > 0.8 && r < 0.95;
        // Negative v is the upper half. The hand ends at 0.8, where the ring begins.
        const bool hand = std::fabs(u) < 0.08 && v < 0.0 && v > -0.8;
        return ring || hand || r < 0.12;
    });
}

std::vector<Picture> LanternFrames(uint32_t side, uint32_t frameCount)
{
    std::vector<Picture> frames;
    // Dividing by the count and not by one less lets the frames loop without a repeat: four frames
    // flicker 0, 0.5, 1, 0.5. A count of 0 gives an empty list.
    for (uint32_t frame = 0; frame < frameCount; ++frame)
    {
        // Up and down again over the frames.
        const double flicker = 0.5 - 0.5 * std::cos(2.0 * kPi * frame / frameCount);
        frames.push_back(Drawn(side, side, [flicker](double u, double v) {
            // At full flicker the height counts only 0.8, which stretches the flame upwards and
            // downwards.
            const double du = u - 0.5, dv = (v - 0.55) * (1.0 - 0.2 * flicker);
            // The glow dies out inside the square, so the sprite's edges never show.
            const double edge = Disc(std::hypot(u - 0.5, v - 0.5), 0.5);
            const double glow = edge * std::exp(-(du * du + dv * dv) * (14.0 - 6.0 * flicker));
            const double core = Disc(std::sqrt(du * du + dv * dv), 0.12 + 0.05 * flicker);
            // Green can add up to 1.15 in the core; ChannelByte clamps it.
            return Rgba{1.0, 0.55 + 0.4 * core + 0.2 * flicker, 0.15 + 0.7 * core,
                        std::max(glow, core)};
        }));
    }
    return frames;
}

Picture Firefly(uint32_t side)
{
    return Drawn(side, side, [](double u, double v) {
        const double du = u - 0.5, dv = v - 0.5;
        const double r2 = du * du + dv * dv;
        // At the middle of a side r2 is 0.25 and the light e^-10, which rounds to a byte of 0, so
        // no edge needs cutting.
        const double light = std::exp(-r2 * 40.0);
        return Rgba{0.85 + 0.15 * light, 1.0, 0.3 + 0.6 * light, light};
    });
}

Picture Fish(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The body: an ellipse over the right two thirds; the tail: a wedge at the left.
        const double bu = (u - 0.6) / 0.38, bv = (v - 0.5) / 0.42;
        const double body = Disc(std::sqrt(bu * bu + bv * bv), 1.0);
        // The wedge's half height is 0.48 at u 0 and 0 at u 0.3. The body starts at u 0.22, so the
        // two overlap.
        const double spread = (0.3 - u) * 1.6;
        const double tail = u < 0.3 && std::fabs(v - 0.5) < spread ? 1.0 : 0.0;
        // Doubling eu makes the eye half as wide as high in fractions of the picture, so it looks
        // round when the picture is twice as wide as high.
        const double eu = (u - 0.83) * 2.0, ev = v - 0.42;
        const bool eye = eu * eu + ev * ev < 0.0045;
        const double stripe = 0.5 + 0.5 * std::sin(u * 30.0);
        if (eye && body > 0.5)
            return Rgba{0.05, 0.05, 0.1, 1.0};
        // The larger of the two alphas joins body and tail without a seam where they overlap.
        return Rgba{1.0, 0.45 + 0.25 * stripe, 0.1, std::max(body, tail)};
    });
}
