// The four vertices of an untransformed coloured quad (XYZ|DIFFUSE, a triangle strip) and the
// writes the quad helpers make into them once the vertex buffer is locked. The screen view's
// border quads are drawn this way.
#pragma once

#include <cstdint>

struct ColorVertexXYZ
{
    float x, y, z;
    uint32_t color; // 0xAARRGGBB
};
static_assert(sizeof(ColorVertexXYZ) == 16, "XYZ|DIFFUSE vertex layout");

constexpr int kColorQuadVertices = 4;

// argb with its alpha byte := the low byte of alpha x 255 truncated toward zero (so 1.5 gives
// 126); a NaN, and values beyond the integer range, give 0 rather than an undefined conversion.
uint32_t WithAlphaByte(uint32_t argb, float alpha);

// Strip order: (x, y + h), (x, y), (x + w, y + h), (x + w, y), all at z 0. Colours untouched.
void WriteRectXYZ(ColorVertexXYZ* quad, float x, float y, float w, float h);

// Every vertex takes color's red, green and blue and keeps its own alpha.
void WriteRGBXYZ(ColorVertexXYZ* quad, uint32_t color);

// Alpha bytes of the vertices at (x, y + h), (x + w, y + h), (x, y), (x + w, y) := a, b, c, d
// x 255, truncated toward zero; the integer's low byte is used (so 1.5 gives 126).
void WriteCornerAlphasXYZ(ColorVertexXYZ* quad, float a, float b, float c, float d);
