/*
 * Creates the four-vertex buffer and edits it in place. The edits go through EditQuad, which locks
 * the whole buffer with EditBufferElements, hands its vertices to a callback and passes the
 * HRESULT back.
 */
#include "document/device/ColorQuadBuffer.h"

#include "document/device/BufferLock.h"

namespace
{
// Edits the quad's four vertices; a buffer smaller than a quad is refused.
template <class Edit> HRESULT EditQuad(IDirect3DVertexBuffer9* buffer, Edit edit)
{
    return EditBufferElements<ColorVertexXYZ>(buffer, [&](ColorVertexXYZ* quad, size_t count) {
        // The test runs before the edit, which may index up to vertex 3.
        if (count < kColorQuadVertices)
            return E_FAIL;
        edit(quad);
        return S_OK;
    });
}
} // namespace

HRESULT CreateColorVertexBufferXYZ(IDirect3DDevice9* device,
                                   DX_ComPtr<IDirect3DVertexBuffer9>& buffer)
{
    // Released before the device test, so a null device leaves the caller with an empty pointer.
    buffer.Reset();
    if (!device)
        return E_POINTER;
    return device->CreateVertexBuffer(kColorQuadVertices * sizeof(ColorVertexXYZ),
                                      D3DUSAGE_WRITEONLY, kColorQuadXYZFvf, D3DPOOL_MANAGED,
                                      &buffer, nullptr);
}

HRESULT MakeColorRectXYZ(IDirect3DDevice9* device, DX_ComPtr<IDirect3DVertexBuffer9>& buffer,
                         float x, float y, float w, float h, D3DCOLOR colour)
{
    const HRESULT hr = CreateColorVertexBufferXYZ(device, buffer);
    if (FAILED(hr))
        return hr;
    return EditQuad(buffer.Get(), [&](ColorVertexXYZ* quad) {
        WriteRectXYZ(quad, x, y, w, h);
        // WriteRectXYZ is given no colour, so the vertices take theirs here, under the same lock.
        for (int i = 0; i < kColorQuadVertices; ++i)
            quad[i].color = colour;
    });
}

HRESULT SetRGBXYZ(IDirect3DVertexBuffer9* buffer, D3DCOLOR colour)
{
    return EditQuad(buffer, [&](ColorVertexXYZ* quad) { WriteRGBXYZ(quad, colour); });
}

HRESULT SetCornerAlphasXYZ(IDirect3DVertexBuffer9* buffer, float a, float b, float c, float d)
{
    return EditQuad(buffer, [&](ColorVertexXYZ* quad) { WriteCornerAlphasXYZ(quad, a, b, c, d); });
}
