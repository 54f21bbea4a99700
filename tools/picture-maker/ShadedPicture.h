// RGBA pictures drawn by a shade of each pixel's place, for the sprite and generator pictures,
// and the soft-edged disc many of them are made of.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

struct Rgba
{
    double r, g, b, a;
};

// Each pixel's colour from its place, u and v from 0 to 1 across the picture at the pixel's
// middle.
template <class Shade>
Picture Drawn(uint32_t width, uint32_t height, Shade shade)
{
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            const Rgba c = shade((x + 0.5) / width, (y + 0.5) / height);
            picture.pixels.insert(picture.pixels.end(), {ChannelByte(c.r), ChannelByte(c.g),
                                                         ChannelByte(c.b), ChannelByte(c.a)});
        }
    }
    return picture;
}

// 1 inside the radius, falling smoothly to 0 over the last quarter of it.
inline double Disc(double distance, double radius)
{
    const double edge = radius * 0.75;
    if (distance <= edge)
        return 1.0;
    if (distance >= radius)
        return 0.0;
    const double t = (distance - edge) / (radius - edge);
    return 1.0 - t * t * (3.0 - 2.0 * t);
}
