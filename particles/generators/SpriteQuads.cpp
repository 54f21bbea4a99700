/*
 * Builds a sprite's four vertices by value, white and with the whole texture, for the caller to
 * adjust afterwards. The builders meet in QuadAt, which pairs corner i with texture corner i, so
 * each must hand over its corners in the batches' order. Colour and mirrors change a finished quad
 * in place.
 */
#include "particles/generators/SpriteQuads.h"

#include "particles/render/QuadVertices.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The whole texture over the quad.
SpriteQuad QuadAt(const D3DXVECTOR3 (&corners)[kVerticesPerQuad])
{
    const QuadTexCoords whole = TexCoordsSpanning(0.0f, 1.0f, 0.0f, 1.0f);
    SpriteQuad quad;
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
        quad.vertices[i] = {corners[i].x, corners[i].y, corners[i].z,
                            0xFFFFFFFFu,  whole.u[i],   whole.v[i]};
    return quad;
}
} // namespace

SpriteQuad BuildSpriteQuadCentered(float x, float y, float z, float w, float h)
{
    return BuildSpriteQuad(D3DXVECTOR3(x, y, z), D3DXVECTOR3(w, 0.0f, 0.0f),
                           D3DXVECTOR3(0.0f, h, 0.0f), 1.0f);
}

SpriteQuad BuildSpriteQuadAtCorner(float x, float y, float z, float w, float h)
{
    return QuadAt({{x, y + h, z}, {x, y, z}, {x + w, y + h, z}, {x + w, y, z}});
}

SpriteQuad BuildSpriteQuad(const D3DXVECTOR3& c, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                           float size)
{
    D3DXVECTOR3 corners[kVerticesPerQuad];
    QuadCorners(c, a * size, b * size, corners);
    return QuadAt(corners);
}

SpriteQuad BuildSegmentQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& delta, float w0, float w1,
                            float length)
{
    D3DXVECTOR3 normal(0.0f, 0.0f, 0.0f);
    if (std::fabs(length) > 0.0f)
    {
        // The normal is half a unit long only when length is the true length of delta. With delta
        // (4, 0, 0), length 4 and w0 = 2 it is (0, 0.5, 0), which puts the first two vertices 1
        // above and 1 below start.
        const D3DXVECTOR3 unit = delta / length;
        normal = D3DXVECTOR3(-unit.y, unit.x, 0.0f) / 2.0f;
    }
    const D3DXVECTOR3 end = start + delta;
    SpriteQuad quad =
        QuadAt({start + normal * w0, start - normal * w0, end + normal * w1, end - normal * w1});
    for (DX_V::PCT& vertex : quad.vertices)
        vertex.u = vertex.v = 0.0f;
    return quad;
}

SpriteQuad BuildQuadFromCorners(const MediaQuad& quad)
{
    return QuadAt({quad.corners[1].value, quad.corners[0].value, quad.corners[3].value,
                   quad.corners[2].value});
}

void SetQuadColour(SpriteQuad& quad, uint32_t argb)
{
    for (DX_V::PCT& vertex : quad.vertices)
        vertex.colour = argb;
}

void MirrorQuadU(SpriteQuad& quad)
{
    std::swap(quad.vertices[0].u, quad.vertices[2].u);
    std::swap(quad.vertices[1].u, quad.vertices[3].u);
}

void MirrorQuadV(SpriteQuad& quad)
{
    // The pairs are diagonal, yet this flips the picture: vertices 0 and 2 share one v and 1 and 3
    // the other, so either partner supplies the opposite value.
    std::swap(quad.vertices[0].v, quad.vertices[3].v);
    std::swap(quad.vertices[1].v, quad.vertices[2].v);
}

ViewRect QuadBounds(const SpriteQuad& quad)
{
    // Seeded from a vertex and not from 0, so a quad away from the origin does not get bounds
    // stretched to it.
    float minX = quad.vertices[0].x, maxX = minX;
    float minY = quad.vertices[0].y, maxY = minY;
    for (const DX_V::PCT& vertex : quad.vertices)
    {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
