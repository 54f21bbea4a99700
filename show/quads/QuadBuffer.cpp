/*
 * Creates and edits four-vertex strips in several vertex formats, for coloured quads, pictures and
 * the splash. Each creation method sets the strip counts and replaces the vertex buffer; the
 * writing methods then lock that same buffer through EditQuad and change all or some fields of its
 * vertices. An edit must use the vertex type the buffer was last created with, since one buffer
 * member serves all formats. ImageQuad adds the current texture and the loaded picture to this.
 */
#include "show/quads/QuadBuffer.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/device/TextureLoaders.h"
#include "show/quads/TextureCopy.h"

#include <algorithm>

namespace
{
constexpr uint32_t kOpaqueWhite = 0xffffffffu;
constexpr int kSplashPicture = 5;
constexpr int kLargestScaledCopyShift = 7; // 128 << 7 = 16384, the largest texture

// Makes an empty buffer for four vertices of the given type; fvf must describe that same type. The
// old buffer is released first, so a failure leaves none behind rather than one of a former
// format.
template <class Vertex>
HRESULT CreateQuadBuffer(DWORD fvf, DX_ComPtr<IDirect3DVertexBuffer9>& buffer)
{
    buffer.Reset();
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    return device->CreateVertexBuffer(QuadBuffer::kQuadVertices * sizeof(Vertex),
                                      D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer, nullptr);
}

// Runs edit over the four vertices of the locked buffer; nothing when the buffer is missing or
// smaller than a quad.
template <class Vertex, class Edit>
HRESULT EditQuad(IDirect3DVertexBuffer9* buffer, Edit edit)
{
    // Only the element count is tested, not the format: ScreenQuadVertex and ColorVertexRHW both
    // take 20 bytes, so a mix-up of the two would pass. S_FALSE is a success code, so a caller
    // testing with FAILED does not notice a skipped edit.
    return EditBufferElements<Vertex>(buffer, [&](Vertex* vertices, size_t count) {
        if (count < QuadBuffer::kQuadVertices)
            return S_FALSE;
        edit(vertices);
        return S_OK;
    });
}
} // namespace

void QuadBuffer::SetStripCounts()
{
    // Two triangles share the middle edge of the strip, so four vertices do without an index
    // buffer.
    vertexCount = kQuadVertices;
    primitiveType = D3DPT_TRIANGLESTRIP;
    primitiveCount = 2;
}

HRESULT QuadBuffer::CreateVertexBuffer()
{
    // The counts are set before creation and stay set even if it fails; a non-null vertexBuffer,
    // not the counts, shows that there is something to draw.
    SetStripCounts();
    return CreateQuadBuffer<ScreenQuadVertex>(kTexturedFvfXYZ, vertexBuffer);
}

HRESULT QuadBuffer::CreateWithVertices(const ScreenQuadVertex (&vertices)[kQuadVertices])
{
    // A new buffer's contents are undefined, so all four vertices are copied whole, texture
    // coordinates included.
    const HRESULT hr = CreateVertexBuffer();
    if (FAILED(hr))
        return hr;
    return EditQuad<ScreenQuadVertex>(vertexBuffer.Get(), [&](ScreenQuadVertex* written) {
        std::copy(vertices, vertices + kQuadVertices, written);
    });
}

HRESULT QuadBuffer::WritePositions(const float (&positions)[kQuadVertices][3])
{
    // Changes the buffer in place and never creates one, so CreateVertexBuffer or a method calling
    // it must have run before.
    return EditQuad<ScreenQuadVertex>(vertexBuffer.Get(), [&](ScreenQuadVertex* vertices) {
        for (uint32_t i = 0; i < kQuadVertices; ++i)
        {
            vertices[i].x = positions[i][0];
            vertices[i].y = positions[i][1];
            vertices[i].z = positions[i][2];
        }
    });
}

HRESULT QuadBuffer::CreateColorVertexBufferRHW()
{
    SetStripCounts();
    return CreateQuadBuffer<ColorVertexRHW>(kColorFvfRHW, vertexBuffer);
}

HRESULT QuadBuffer::MakeColorQuadRHW(const ScreenQuad& quad, uint32_t colour)
{
    const HRESULT hr = CreateColorVertexBufferRHW();
    if (FAILED(hr))
        return hr;
    return EditQuad<ColorVertexRHW>(vertexBuffer.Get(), [&](ColorVertexRHW* vertices) {
        for (uint32_t i = 0; i < kQuadVertices; ++i)
        {
            const ScreenQuadVertex& v = quad.vertices[i];
            // The vertex is already in screen space, so depth is fixed at 0 and the quad's z goes
            // into rhw, the fourth member. Passing z in third place would change the depth
            // instead.
            vertices[i] = {v.x, v.y, 0.0f, v.z, colour};
        }
    });
}

HRESULT QuadBuffer::WriteColorQuadRHW(const ScreenQuad& quad)
{
    return EditQuad<ColorVertexRHW>(vertexBuffer.Get(), [&](ColorVertexRHW* vertices) {
        for (uint32_t i = 0; i < kQuadVertices; ++i)
        {
            const ScreenQuadVertex& v = quad.vertices[i];
            // The colour is taken from the same vertex, so a quad can be moved without losing
            // corner alphas set earlier.
            vertices[i] = {v.x, v.y, 0.0f, v.z, vertices[i].colour};
        }
    });
}

HRESULT QuadBuffer::SetCornerAlphasRHW(float bottomLeft, float bottomRight, float topLeft,
                                       float topRight)
{
    return EditQuad<ColorVertexRHW>(vertexBuffer.Get(), [&](ColorVertexRHW* vertices) {
        // Corners are addressed by their named strip positions, so the argument order need not
        // follow the vertex order.
        vertices[kBottomLeft].colour = WithAlphaByte(vertices[kBottomLeft].colour, bottomLeft);
        vertices[kBottomRight].colour = WithAlphaByte(vertices[kBottomRight].colour, bottomRight);
        vertices[kTopLeft].colour = WithAlphaByte(vertices[kTopLeft].colour, topLeft);
        vertices[kTopRight].colour = WithAlphaByte(vertices[kTopRight].colour, topRight);
    });
}

HRESULT QuadBuffer::CreateColorVertexBufferXYZ()
{
    SetStripCounts();
    return CreateQuadBuffer<ColorVertexXYZ>(kColorFvfXYZ, vertexBuffer);
}

HRESULT QuadBuffer::MakeColorRectXYZ(float x, float y, float w, float h, uint32_t colour)
{
    const HRESULT hr = CreateColorVertexBufferXYZ();
    if (FAILED(hr))
        return hr;
    return EditQuad<ColorVertexXYZ>(vertexBuffer.Get(), [&](ColorVertexXYZ* vertices) {
        // Positions and colours are written in two steps within one lock; both are needed because
        // the new buffer holds nothing defined.
        WriteRectXYZ(vertices, x, y, w, h);
        for (uint32_t i = 0; i < kQuadVertices; ++i)
            vertices[i].color = colour;
    });
}

HRESULT QuadBuffer::SetRGBXYZ(uint32_t colour)
{
    // Used for recolouring during a fade: the alphas set by SetCornerAlphasXYZ outlast the change.
    return EditQuad<ColorVertexXYZ>(
        vertexBuffer.Get(), [&](ColorVertexXYZ* vertices) { WriteRGBXYZ(vertices, colour); });
}

HRESULT QuadBuffer::SetCornerAlphasXYZ(float a, float b, float c, float d)
{
    return EditQuad<ColorVertexXYZ>(vertexBuffer.Get(), [&](ColorVertexXYZ* vertices) {
        WriteCornerAlphasXYZ(vertices, a, b, c, d);
    });
}

HRESULT ImageQuad::Reset()
{
    const HRESULT hr = CreateVertexBuffer();
    if (FAILED(hr))
        return hr;
    // Only u and v are written here. The positions stay undefined until FitToImage or
    // WritePositions supplies them, so one of these must run before the quad is drawn.
    const ScreenQuad defaults;
    return EditQuad<ScreenQuadVertex>(vertexBuffer.Get(), [&](ScreenQuadVertex* vertices) {
        for (uint32_t i = 0; i < kQuadVertices; ++i)
        {
            vertices[i].u = defaults.vertices[i].u;
            vertices[i].v = defaults.vertices[i].v;
        }
    });
}

HRESULT ImageQuad::FitToImage()
{
    // The texture is switched even if the position write then does nothing for lack of a buffer.
    currentTexture = loaded.texture;
    const float w = static_cast<float>(loaded.width);
    const float h = static_cast<float>(loaded.height);
    // A 640 x 480 picture gives (0, 480), (0, 0), (640, 480), (640, 0), in strip order.
    // WritePositions leaves the texture coordinates from Reset alone, so Reset comes first.
    return WritePositions({{0, h, 0}, {0, 0, 0}, {w, h, 0}, {w, 0, 0}});
}

HRESULT ImageQuad::CreateVertexBufferRHW()
{
    SetStripCounts();
    return CreateQuadBuffer<TexturedVertexRHW>(kTexturedFvfRHW, vertexBuffer);
}

HRESULT ImageQuad::WriteScreenQuadRHW(const ScreenQuad& quad)
{
    return EditQuad<TexturedVertexRHW>(vertexBuffer.Get(), [&](TexturedVertexRHW* vertices) {
        for (uint32_t i = 0; i < kQuadVertices; ++i)
        {
            const ScreenQuadVertex& v = quad.vertices[i];
            // Opaque white leaves the texture's own colours unchanged where the two are
            // multiplied. It also overwrites an alpha set by SetSplashAlpha, so a fade value has
            // to be set after this call.
            vertices[i] = {v.x, v.y, 0.0f, v.z, kOpaqueWhite, v.u, v.v};
        }
    });
}

HRESULT ImageQuad::SetScreenQuad(const TexturePtr& texture, const ScreenQuad& quad)
{
    // The texture is taken before the buffer is made and stays current even when creation fails.
    currentTexture = texture;
    const HRESULT hr = CreateVertexBufferRHW();
    if (FAILED(hr))
        return hr;
    return WriteScreenQuadRHW(quad);
}

HRESULT ImageQuad::SetResourceScreenQuad(const ScreenQuad& quad)
{
    return SetScreenQuad(TexturePtr(), quad);
}

HRESULT ImageQuad::SetSplash()
{
    // The previous texture is let go before the program's picture is loaded in its place.
    currentTexture.Reset();
    LoadOwnTexture(kSplashPicture, currentTexture, false);
    const HRESULT hr = CreateVertexBufferRHW();
    if (FAILED(hr))
        return hr;
    // No null test is needed: CreateVertexBufferRHW has just succeeded, which it does only with a
    // current device.
    IDirect3DDevice9* device = GetCurrentDevice();
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    D3DSURFACE_DESC desc = {};
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
        FAILED(backBuffer->GetDesc(&desc)))
        return E_FAIL;
    // The size comes from the back buffer itself because the vertices are pre-transformed and
    // count in its pixels.
    return WriteScreenQuadRHW(SplashSquare(desc.Width, desc.Height));
}

HRESULT ImageQuad::SetSplashAlpha(float alpha)
{
    return EditQuad<TexturedVertexRHW>(vertexBuffer.Get(), [&](TexturedVertexRHW* vertices) {
        // All four vertices get the same alpha, so the picture fades evenly. The buffer must be
        // the 28-byte format; an 80-byte XYZ|TEX1 buffer holds fewer than four such vertices and
        // is left untouched.
        for (uint32_t i = 0; i < kQuadVertices; ++i)
            vertices[i].colour = WithAlphaByte(vertices[i].colour, alpha);
    });
}

HRESULT ImageQuad::LoadScaledCopy(const TexturePtr& source, int n)
{
    // Checked before the shift, since a negative shift count is undefined; n = 3 gives a side of
    // 1024.
    if (n < 0 || n > kLargestScaledCopyShift)
        return E_INVALIDARG;
    const UINT side = 128u << n;
    // Only the texture is replaced, and a failed copy leaves it empty. The current texture does
    // not change until FitToImage takes the loaded one over.
    loaded.texture = CopyTexture(source, side, side, D3DFMT_UNKNOWN);
    return loaded.texture ? S_OK : E_FAIL;
}
