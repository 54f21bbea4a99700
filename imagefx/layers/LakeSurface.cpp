/*
 * Computes the numbers the lake is drawn with, without touching a device. A raw setting becomes
 * the lake fraction, from which the mirror, tint and haze shapes are derived, all sharing the
 * horizon at height x (1 - fraction). Positions and bump coordinates are written separately into
 * the same six vertices and must follow the same corner order. WaveNormalMap turns a picture's red
 * channel into the signed offsets that the bump matrix later turns and scales.
 */
#include "imagefx/layers/LakeSurface.h"

#include "document/maths/Truncation.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr unsigned int kMaxFractionRaw = 100;
constexpr float kFractionScale = -0.005f;
constexpr float kFractionOffset = 0.5f;
constexpr float kBumpStart = 0.01f;
constexpr float kTurnRate = 0.5f * 9.0f;
constexpr float kBumpScale = 0.04f;
constexpr float kOffsetScale = 127.0f;

// Leaves bumpU and bumpV alone, so positions can be set again without repeating SetLakeBumpCoords.
void Place(LakeVertex& vertex, const MirrorCorner& corner)
{
    vertex.x = corner.x;
    vertex.y = corner.y;
    vertex.z = 0.0f;
    vertex.mirrorU = corner.u;
    vertex.mirrorV = corner.v;
}

// Clamping to 127 either way keeps the conversion to int8_t in range. A value of -0.5 gives -63.5,
// rounds to -64 and is stored as 0xC0.
uint8_t SignedByte(float value)
{
    const float scaled = std::clamp(std::round(value * kOffsetScale), -kOffsetScale, kOffsetScale);
    return static_cast<uint8_t>(static_cast<int8_t>(scaled));
}
} // namespace

float LakeFraction(unsigned int raw)
{
    return float(std::min(raw, kMaxFractionRaw)) * kFractionScale + kFractionOffset;
}

bool HasLake(float pictureHeight, float fraction)
{
    return pictureHeight > 0.0f && fraction > 0.0f;
}

MirrorGeometry MirrorGeometryFor(float width, float height, float fraction)
{
    const float horizon = height * (1.0f - fraction);
    // The picture coordinate v falls while y grows, which turns the image upside down. For height
    // 400 and fraction 0.25 the horizon is at 300: there v is 0.75 (row 300), and at the bottom
    // edge v is 0.5 (row 200). A fraction of 0.5 just reaches v = 0.
    return {{0.0f, horizon, 0.0f, 1.0f - fraction},
            {0.0f, height, 0.0f, 1.0f - 2.0f * fraction},
            {width, height, 1.0f, 1.0f - 2.0f * fraction},
            {width, horizon, 1.0f, 1.0f - fraction}};
}

void SetLakePositions(const MirrorGeometry& g, LakeVertices& vertices)
{
    const MirrorCorner* corners[6] = {&g.topLeft, &g.bottomLeft,  &g.bottomRight,
                                      &g.topLeft, &g.bottomRight, &g.topRight};
    for (size_t i = 0; i < vertices.size(); ++i)
        Place(vertices[i], *corners[i]);
}

void SetLakeBumpCoords(float extent, LakeVertices& vertices)
{
    // Top-left, bottom-left, bottom-right; top-left, bottom-right, top-right.
    const float coords[6][2] = {{kBumpStart, kBumpStart}, {kBumpStart, extent},
                                {extent, extent},         {kBumpStart, kBumpStart},
                                {extent, extent},         {extent, kBumpStart}};
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        vertices[i].bumpU = coords[i][0];
        vertices[i].bumpV = coords[i][1];
    }
}

ColourRect TintRect(float width, float height, float fraction)
{
    return {0.0f, height * (1.0f - fraction), width, height * fraction};
}

ColourRect HazeRect(float width, float height, float fraction, unsigned int hazeHeight)
{
    // Height and fraction cancel out, leaving hazeHeight apart from rounding, which may drop a
    // pixel when truncated. Both must be nonzero, or the result is NaN.
    const float reach = (height * fraction / height) * float(hazeHeight) / fraction;
    return {0.0f, height * (1.0f - fraction), float(TruncateToInt32(width)),
            -float(TruncateToInt32(reach))};
}

BumpMatrix2 LakeBumpMatrix(float runningTime)
{
    // One full turn takes 2 pi / 4.5, about 1.4 units of running time.
    const float angle = runningTime * kTurnRate;
    const float c = std::cos(angle) * kBumpScale;
    const float s = std::sin(angle) * kBumpScale;
    return {c, -s, s, c};
}

WaveNormalMap::WaveNormalMap(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                             float amplitude)
    : m_width(width), m_height(height), m_amplitude(amplitude),
      m_heights(size_t(width) * height, 0.0f)
{
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
            m_heights[size_t(y) * width + x] = pixels[size_t(y) * pitch + 4 * x + 2] / 255.0f;
    }
}

float WaveNormalMap::Height(int64_t x, int64_t y) const
{
    const int64_t w = m_width, h = m_height;
    // The remainder of a negative number is negative in C++, so w is added before the second one:
    // x = -1 gives w - 1. The map must not be empty.
    const int64_t wrappedX = ((x % w) + w) % w, wrappedY = ((y % h) + h) % h;
    return m_heights[size_t(wrappedY * w + wrappedX)];
}

D3DXVECTOR3 WaveNormalMap::Normal(uint32_t x, uint32_t y) const
{
    const int64_t px = x, py = y;
    // With amplitude 25 and neighbours of 0.6 and 0.4, dx is 0.1 x 25 = 2.5. If dy is 0 the normal
    // is about (-0.93, 0, 0.37), and its x is stored as -118.
    const float dx = (Height(px + 1, py) - Height(px - 1, py)) / 2.0f * m_amplitude;
    const float dy = (Height(px, py + 1) - Height(px, py - 1)) / 2.0f * m_amplitude;
    D3DXVECTOR3 normal(-dx, -dy, 1.0f);
    D3DXVec3Normalize(&normal, &normal);
    return normal;
}

std::vector<uint8_t> WaveNormalMap::V8U8Texels() const
{
    std::vector<uint8_t> texels;
    texels.reserve(size_t(m_width) * m_height * 2);
    for (uint32_t y = 0; y < m_height; ++y)
    {
        for (uint32_t x = 0; x < m_width; ++x)
        {
            const D3DXVECTOR3 normal = Normal(x, y);
            // U comes first in memory, then V. The z part is dropped, as the bump stage needs only
            // the two offsets.
            texels.push_back(SignedByte(normal.x));
            texels.push_back(SignedByte(normal.y));
        }
    }
    return texels;
}
