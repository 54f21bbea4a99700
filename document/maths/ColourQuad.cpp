#include "document/maths/ColourQuad.h"

#include <cmath>

uint32_t WithAlphaByte(uint32_t argb, float alpha)
{
    // The wrap is taken in floating point: converting a float outside the integer range is
    // undefined.
    const double scaled = std::trunc(static_cast<double>(alpha * 255.0f));
    uint32_t byte = 0;
    if (std::isfinite(scaled))
    {
        double wrapped = std::fmod(scaled, 256.0);
        if (wrapped < 0.0)
            wrapped += 256.0;
        byte = static_cast<uint32_t>(wrapped);
    }
    return (argb & 0x00ffffffu) | (byte << 24);
}

void WriteRectXYZ(ColorVertexXYZ* quad, float x, float y, float w, float h)
{
    const float positions[kColorQuadVertices][2] = {{x, y + h}, {x, y}, {x + w, y + h}, {x + w, y}};
    for (int i = 0; i < kColorQuadVertices; ++i)
    {
        quad[i].x = positions[i][0];
        quad[i].y = positions[i][1];
        quad[i].z = 0.0f;
    }
}

void WriteRGBXYZ(ColorVertexXYZ* quad, uint32_t color)
{
    for (int i = 0; i < kColorQuadVertices; ++i)
        quad[i].color = (color & 0x00ffffffu) | (quad[i].color & 0xff000000u);
}

void WriteCornerAlphasXYZ(ColorVertexXYZ* quad, float a, float b, float c, float d)
{
    quad[0].color = WithAlphaByte(quad[0].color, a); // (x, y + h)
    quad[2].color = WithAlphaByte(quad[2].color, b); // (x + w, y + h)
    quad[1].color = WithAlphaByte(quad[1].color, c); // (x, y)
    quad[3].color = WithAlphaByte(quad[3].color, d); // (x + w, y)
}
