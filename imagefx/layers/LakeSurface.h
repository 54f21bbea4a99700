// The geometry of the lake layer: the band at the bottom of the picture that mirrors the band
// above the horizon, its bump coordinates, the tint and haze rectangles, the turning bump
// matrix, and the wave normal map the bump stage reads. Portable.
#pragma once

#include "document/platform/Platform.h"

#include <array>
#include <cstdint>
#include <vector>

// A lake vertex (XYZ | TEX2, 28 bytes): position, bump coordinates, mirror coordinates.
struct LakeVertex
{
    float x, y, z;
    float bumpU, bumpV;
    float mirrorU, mirrorV;
};
static_assert(sizeof(LakeVertex) == 28, "XYZ|TEX2 vertex layout");

// One corner of the mirror quad: its position in picture pixels and the picture coordinates it
// shows.
struct MirrorCorner
{
    float x, y;
    float u, v;
};

struct MirrorGeometry
{
    MirrorCorner topLeft, bottomLeft, bottomRight, topRight;
};

// The lake fraction b of a raw value: raw x -0.005 + 0.5, raw taken at most 100 (b from 0.5 down
// to 0; larger raw values would give a negative b).
float LakeFraction(unsigned int raw);
// Whether a lake is drawn: it needs a band (b above 0) of a picture with height.
bool HasLake(float pictureHeight, float fraction);

// The bottom band of height h b of a w x h picture, showing the band just above the horizon
// upside down.
MirrorGeometry MirrorGeometryFor(float width, float height, float fraction);

// The six vertices of the two triangles (top-left, bottom-left, bottom-right) and (top-left,
// bottom-right, top-right); bump coordinates run from 0.01 to the extent across the lake.
using LakeVertices = std::array<LakeVertex, 6>;
void SetLakePositions(const MirrorGeometry& geometry, LakeVertices& vertices);
void SetLakeBumpCoords(float extent, LakeVertices& vertices);

struct ColourRect
{
    float x, y, width, height;
};
// The tint over the lake, and the haze band reaching about haze height pixels up from the
// horizon (its height is negative: it grows upwards).
ColourRect TintRect(float width, float height, float fraction);
ColourRect HazeRect(float width, float height, float fraction, unsigned int hazeHeight);

// The bump matrix's 2 x 2 part at a running time: turning at 4.5 radians a second, scaled to
// 0.04: (c, -s; s, c).
struct BumpMatrix2
{
    float m11, m12, m21, m22;
};
BumpMatrix2 LakeBumpMatrix(float runningTime);

// The normals of a height field given by the red channel (0 to 1) of 32-bit pixels
// 0xAARRGGBB: central differences over the neighbours (wrapping at the edges), each difference
// / 2 times the amplitude; normal = normalised (-dx, -dy, 1).
class WaveNormalMap
{
public:
    WaveNormalMap(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                  float amplitude);

    D3DXVECTOR3 Normal(uint32_t x, uint32_t y) const;
    // The V8U8 texels of the map, row by row: signed x and y of each normal times 127.
    std::vector<uint8_t> V8U8Texels() const;

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    float Height(int64_t x, int64_t y) const;

    uint32_t m_width, m_height;
    float m_amplitude;
    std::vector<float> m_heights;
};
