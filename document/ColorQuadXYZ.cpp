#include "document/ColorQuadXYZ.h"

#include <cmath>

namespace
{
// The low byte of value x 255 truncated toward zero. Converting a float outside the integer
// range is undefined, so the wrap is taken in floating point; NaN gives 0.
uint32_t AlphaByte(float value)
{
    const double scaled = std::trunc(static_cast<double>(value * 255.0f));
    if (!std::isfinite(scaled))
        return 0;
    double wrapped = std::fmod(scaled, 256.0);
    if (wrapped < 0.0)
        wrapped += 256.0;
    return static_cast<uint32_t>(wrapped);
}

void SetAlpha(ColorVertexXYZ& vertex, float alpha)
{
    vertex.color = (vertex.color & 0x00ffffffu) | (AlphaByte(alpha) << 24);
}
} // namespace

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
    SetAlpha(quad[0], a); // (x, y + h)
    SetAlpha(quad[2], b); // (x + w, y + h)
    SetAlpha(quad[1], c); // (x, y)
    SetAlpha(quad[3], d); // (x + w, y)
}
