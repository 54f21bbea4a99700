// The drawable quad records: QuadBuffer (a frame and a vertex buffer of four vertices drawn as
// a triangle strip) with its pre-transformed coloured helpers, and ImageQuad, the textured quad
// of the background picture, the splash and the views of render-target passes. Buffers are
// write-only and managed (they survive a device reset) and made on the current device.
#pragma once

#include "document/maths/ColourQuad.h"
#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"
#include "document/device/TextureRecord.h"
#include "show/quads/SpriteArray.h"
#include "show/quads/ScreenQuad.h"

#include <cstdint>

// Pre-transformed coloured vertex (XYZRHW | DIFFUSE).
struct ColorVertexRHW
{
    float x, y, z, rhw;
    uint32_t colour;
};
static_assert(sizeof(ColorVertexRHW) == 20, "XYZRHW|DIFFUSE vertex layout");

// Pre-transformed textured vertex (XYZRHW | DIFFUSE | TEX1).
struct TexturedVertexRHW
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TexturedVertexRHW) == 28, "XYZRHW|DIFFUSE|TEX1 vertex layout");
static_assert(sizeof(ScreenQuadVertex) == 20, "XYZ|TEX1 vertex layout");

constexpr DWORD kTexturedFvfXYZ = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD kColorFvfXYZ = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kColorFvfRHW = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kTexturedFvfRHW = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class QuadBuffer : public QN_SimpleMesh
{
public:
    static constexpr uint32_t kQuadVertices = 4;

    // Four XYZ|TEX1 vertices (80 bytes), triangle strip of 2 primitives.
    HRESULT CreateVertexBuffer();
    // The XYZ|TEX1 buffer made and the four vertices written, in strip order.
    HRESULT CreateWithVertices(const ScreenQuadVertex (&vertices)[kQuadVertices]);
    // The positions of the four XYZ|TEX1 vertices replaced (x, y, z each), the texture
    // coordinates kept.
    HRESULT WritePositions(const float (&positions)[kQuadVertices][3]);
    // Four XYZRHW|DIFFUSE vertices (80 bytes), triangle strip of 2 primitives.
    HRESULT CreateColorVertexBufferRHW();
    // Creates the coloured buffer and writes the quad (x, y, z 0, rhw = the quad's z) in one
    // colour.
    HRESULT MakeColorQuadRHW(const ScreenQuad& quad, uint32_t colour);
    // The quad's positions written into the coloured buffer (x, y, z 0, rhw = the quad's z),
    // the colours kept.
    HRESULT WriteColorQuadRHW(const ScreenQuad& quad);
    // Alpha bytes of the corners, RGB kept (the slide fade passes one value four times).
    HRESULT SetCornerAlphasRHW(float bottomLeft, float bottomRight, float topLeft, float topRight);

    // Four untransformed XYZ|DIFFUSE vertices (64 bytes), triangle strip of 2 primitives.
    HRESULT CreateColorVertexBufferXYZ();
    // Creates the coloured buffer and writes the rectangle (x, y, w, h) at z 0 in one colour.
    HRESULT MakeColorRectXYZ(float x, float y, float w, float h, uint32_t colour);
    // Every vertex takes the colour's red, green and blue and keeps its own alpha.
    HRESULT SetRGBXYZ(uint32_t colour);
    // Alpha bytes of the vertices at (x, y + h), (x + w, y + h), (x, y), (x + w, y).
    HRESULT SetCornerAlphasXYZ(float a, float b, float c, float d);

protected:
    // Sets the counts of a four-vertex strip after its buffer was made.
    void SetStripCounts();
};

class ImageQuad : public QuadBuffer
{
public:
    // (Re)creates the XYZ|TEX1 buffer and writes the default texture coordinates.
    HRESULT Reset();
    // The loaded picture becomes the current texture; the vertices span its pixels, z 0.
    HRESULT FitToImage();

    // Four XYZRHW|DIFFUSE|TEX1 vertices (112 bytes), triangle strip of 2 primitives.
    HRESULT CreateVertexBufferRHW();
    // The texture becomes current; the buffer is made and holds the quad in opaque white.
    HRESULT SetScreenQuad(const TexturePtr& texture, const ScreenQuad& quad);
    // The same without a texture.
    HRESULT SetResourceScreenQuad(const ScreenQuad& quad);
    // The first frame's splash: the program's own picture 5 on the centred square of two
    // thirds of the back buffer's height.
    HRESULT SetSplash();
    // Alpha byte of all four colours, RGB kept.
    HRESULT SetSplashAlpha(float alpha);
    // The loaded picture := a copy of source at 128 << n pixels square (n from 0 to 7; other
    // values copy nothing and answer E_INVALIDARG).
    HRESULT LoadScaledCopy(const TexturePtr& source, int n);
    // The quad's positions and texture coordinates written into the buffer (x, y, z 0, rhw =
    // the quad's z), in opaque white.
    HRESULT WriteScreenQuadRHW(const ScreenQuad& quad);

    TexturePtr currentTexture;
    // For the owner's use (the shell's splash record keeps its splash-shown state here).
    bool flag = false;
    TextureRecord loaded;
};
