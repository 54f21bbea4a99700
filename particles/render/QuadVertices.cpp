/*
 * Does the arithmetic of particle quads in free functions without state. Corners, texture
 * coordinates and colour are written separately, each function touching only its own vertex
 * fields, so they may come in any order; WriteHiddenQuad alone sets all of them. A quad pointer
 * must have four writable vertices behind it.
 */
#include "particles/render/QuadVertices.h"

#include <utility>

namespace
{
uint32_t ChannelByte(float fraction)
{
    if (fraction >= 1.0f)
        return 255;
    if (!(fraction > 0.0f))
        return 0; // zero, below, or a NaN
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(fraction * 255.0f + 0.5f);
}
} // namespace

QuadTexCoords TexCoordsSpanning(float left, float right, float top, float bottom)
{
    return {{left, left, right, right}, {bottom, top, bottom, top}};
}

QuadTexCoords BaseTexCoords(float widthRatio, float heightRatio, bool mirrorU, bool mirrorV)
{
    float left = 0.0f, right = widthRatio;
    float top = 0.0f, bottom = heightRatio;
    // Swapping the ends keeps a mirrored picture inside the part of the texture it covers. With a
    // width ratio of 0.75, u runs from 0.75 to 0, where 1 - u would reach into the unused rest.
    if (mirrorU)
        std::swap(left, right);
    if (mirrorV)
        std::swap(top, bottom);
    return TexCoordsSpanning(left, right, top, bottom);
}

void WriteQuadTexCoords(DX_V::PCT* quad, const QuadTexCoords& coords)
{
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
    {
        quad[i].u = coords.u[i];
        quad[i].v = coords.v[i];
    }
}

void QuadCorners(const D3DXVECTOR3& centre, const D3DXVECTOR3& widthAxis,
                 const D3DXVECTOR3& heightAxis, D3DXVECTOR3 (&corners)[kVerticesPerQuad])
{
    const D3DXVECTOR3 halfWidth = widthAxis * 0.5f;
    const D3DXVECTOR3 halfHeight = heightAxis * 0.5f;
    corners[0] = centre - halfWidth + halfHeight;
    corners[1] = centre - halfWidth - halfHeight;
    corners[2] = centre + halfWidth + halfHeight;
    corners[3] = centre + halfWidth - halfHeight;
}

void WriteQuadCorners(DX_V::PCT* quad, const D3DXVECTOR3& centre, const D3DXVECTOR3& widthAxis,
                      const D3DXVECTOR3& heightAxis)
{
    D3DXVECTOR3 corners[kVerticesPerQuad];
    QuadCorners(centre, widthAxis, heightAxis, corners);
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
    {
        quad[i].x = corners[i].x;
        quad[i].y = corners[i].y;
        quad[i].z = corners[i].z;
    }
}

uint32_t SpriteColour(COLORREF colour, float alpha)
{
    const uint32_t red = ChannelByte((colour & 0xFF) / 255.0f);
    const uint32_t green = ChannelByte(((colour >> 8) & 0xFF) / 255.0f);
    const uint32_t blue = ChannelByte(((colour >> 16) & 0xFF) / 255.0f);
    // Red and blue trade places, as a COLORREF has red lowest and ARGB has blue there: 0x000000FF
    // at alpha 1 becomes 0xFFFF0000.
    return (ChannelByte(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

uint32_t PackQuadColour(COLORREF colour, unsigned char alphaByte, float opacityFactor)
{
    // An alpha byte of 200 at a factor of 0.5 gives 100. A factor above 1 is harmless, since
    // ChannelByte stops at 255.
    return SpriteColour(colour, static_cast<float>(alphaByte) * opacityFactor / 255.0f);
}

void WriteQuadColour(DX_V::PCT* quad, uint32_t argb)
{
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
        quad[i].colour = argb;
}

void WriteHiddenQuad(DX_V::PCT* quad)
{
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
        quad[i] = DX_V::PCT{0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f};
}
