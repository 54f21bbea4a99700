// The quads of generator sprites: the five builders that place the four vertices of one sprite,
// the colour of all four (the colour itself from SpriteColour in particles/render/QuadVertices.h),
// the mirrors and the bounding rectangle. A quad's vertices are in the batches' order: for an
// upright sprite (min x, max y), (min x, min y), (max x, max y), (max x, min y), with texture
// coordinates (0, 1), (0, 0), (1, 1), (1, 0).
#pragma once

#include "document/objects/SceneObject.h"
#include "document/params/QuadParam.h"
#include "document/platform/Platform.h"
#include "show/quads/BatchLayout.h"

#include <cstdint>

struct SpriteQuad
{
    DX_V::PCT vertices[kVerticesPerQuad];
};

// Centred on (x, y, z), w wide and h high.
SpriteQuad BuildSpriteQuadCentered(float x, float y, float z, float w, float h);
// From the corner (x, y, z) to (x + w, y + h, z).
SpriteQuad BuildSpriteQuadAtCorner(float x, float y, float z, float w, float h);
// Centred on c, with the width axis a and the height axis b, both times size.
SpriteQuad BuildSpriteQuad(const D3DXVECTOR3& c, const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                           float size);
// A strip piece from start to start + delta, w0 wide at the start and w1 at the end, across the
// half unit normal of delta / length in the x-y plane. A length of 0 gives a piece of no width
// rather than NaN corners. The texture coordinates are the caller's (left at 0).
SpriteQuad BuildSegmentQuad(const D3DXVECTOR3& start, const D3DXVECTOR3& delta, float w0, float w1,
                            float length);
// The corners of a quad laid out by MediaQuad::SetCentred: vertex 0 at the second corner, 1 at
// the first, 2 at the fourth, 3 at the third.
SpriteQuad BuildQuadFromCorners(const MediaQuad& quad);

void SetQuadColour(SpriteQuad& quad, uint32_t argb);
// Left to right: the u coordinates of vertices 0 and 2, and of 1 and 3, exchanged.
void MirrorQuadU(SpriteQuad& quad);
// Top to bottom: the v coordinates of vertices 0 and 3, and of 1 and 2, exchanged.
void MirrorQuadV(SpriteQuad& quad);

// Minimum x and y of the four vertices, and the extent to the maximum.
ViewRect QuadBounds(const SpriteQuad& quad);
