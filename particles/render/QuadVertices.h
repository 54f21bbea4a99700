// The vertex maths of particle quads: corners from a centre and two axes, the
// base texture coordinates of a picture, and the packing of a tint and an
// opacity into the vertex colour. Every quad is four DX_V::PCT vertices in the
// order bottom-left, top-left, bottom-right, top-right of its own axes.
#pragma once

#include "document/platform/Platform.h"
#include "show/quads/BatchLayout.h"

#include <cstdint>

// The texture coordinates of the four vertices of a quad.
struct QuadTexCoords
{
    float u[kVerticesPerQuad];
    float v[kVerticesPerQuad];
};

// The texture corners of every quad: (left, bottom), (left, top), (right, bottom),
// (right, top).
QuadTexCoords TexCoordsSpanning(float left, float right, float top, float bottom);

// (0, V), (0, 0), (U, V), (U, 0) with U and V the parts of the texture the
// picture covers; the horizontal mirror swaps 0 and U, the vertical mirror 0
// and V.
QuadTexCoords BaseTexCoords(float widthRatio, float heightRatio, bool mirrorU, bool mirrorV);

// Writes the coordinates into the quad's four vertices.
void WriteQuadTexCoords(DX_V::PCT* quad, const QuadTexCoords& coords);

// The corners of every quad: P - A/2 + B/2, P - A/2 - B/2, P + A/2 + B/2,
// P + A/2 - B/2 for centre P, width axis A and height axis B.
void QuadCorners(const D3DXVECTOR3& centre, const D3DXVECTOR3& widthAxis,
                 const D3DXVECTOR3& heightAxis, D3DXVECTOR3 (&corners)[kVerticesPerQuad]);

// Those corners into the quad's four vertices.
void WriteQuadCorners(DX_V::PCT* quad, const D3DXVECTOR3& centre, const D3DXVECTOR3& widthAxis,
                      const D3DXVECTOR3& heightAxis);

// The ARGB colour of a COLORREF tint (red in the low byte) at alpha a (0 to 1):
// each channel as a fraction c becomes 255 from 1 up, 0 from 0 down (and for a
// NaN), else the integer part of c x 255 + 0.5.
uint32_t SpriteColour(COLORREF colour, float alpha);

// The same colour with the alpha byte times the factor as its opacity.
uint32_t PackQuadColour(COLORREF colour, unsigned char alphaByte, float opacityFactor);

// The colour into all four vertices of the quad.
void WriteQuadColour(DX_V::PCT* quad, uint32_t argb);

// A quad that covers nothing and shows nothing: every corner at the origin,
// transparent black.
void WriteHiddenQuad(DX_V::PCT* quad);
