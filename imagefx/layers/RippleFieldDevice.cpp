// The ripple field's device half: a default-pool index buffer holding the spiral strip and a
// dynamic default-pool vertex buffer rewritten at every step, made on the current device.
#include "imagefx/layers/RippleField.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/holders/ComPtr.h"

#include <algorithm>

// Holds the two device buffers behind the header's forward declaration, so that users of the
// header see no device types. Either pointer may be null while m_buffers itself is set, after a
// creation that failed halfway.
struct RippleField::Buffers
{
    DX_ComPtr<IDirect3DIndexBuffer9> indices;
    DX_ComPtr<IDirect3DVertexBuffer9> vertices;
};

namespace
{
constexpr DWORD kRippleFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

HRESULT WriteStrip(IDirect3DIndexBuffer9* buffer, uint32_t columns, uint32_t rows)
{
    const std::vector<uint16_t> strip = RippleSpiralStrip(columns, rows);
    return EditBufferElements<uint16_t>(buffer, [&](uint16_t* indices, size_t count) {
        // The shorter of the two lengths bounds the copy, so it neither reads past the strip nor
        // writes past the locked buffer.
        std::copy_n(strip.begin(), std::min(count, strip.size()), indices);
        return S_OK;
    });
}
} // namespace

// Defined here because delete needs the complete Buffers type; destroying it releases both buffers
// through their holders.
void RippleField::BuffersDeleter::operator()(Buffers* buffers) const
{
    delete buffers;
}

// Makes only what is missing, so a call after a partial failure keeps a finished index buffer and
// tries the vertex buffer again.
HRESULT RippleField::CreateBuffers()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return E_FAIL;
    if (!m_buffers)
        m_buffers.reset(new Buffers);
    if (!m_buffers->indices)
    {
        // The buffer stays in a local holder until the strip is written. Stored earlier, a failed
        // write would leave an unfilled buffer that the next call takes for a finished one.
        DX_ComPtr<IDirect3DIndexBuffer9> indices;
        HRESULT hr = device->CreateIndexBuffer(m_indexCount * sizeof(uint16_t), 0, D3DFMT_INDEX16,
                                               D3DPOOL_DEFAULT, &indices, nullptr);
        if (SUCCEEDED(hr))
            hr = WriteStrip(indices.Get(), m_columns, m_rows);
        if (FAILED(hr))
            return hr;
        m_buffers->indices = std::move(indices);
    }
    if (!m_buffers->vertices)
    {
        const HRESULT hr =
            device->CreateVertexBuffer(m_vertexCount * sizeof(RippleVertex), D3DUSAGE_DYNAMIC,
                                       kRippleFvf, D3DPOOL_DEFAULT, &m_buffers->vertices, nullptr);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void RippleField::ReleaseBuffers()
{
    m_buffers.reset();
}

bool RippleField::HasBuffers() const
{
    // A half-made pair counts as no buffers, which keeps Draw from binding a null one.
    return m_buffers && m_buffers->indices && m_buffers->vertices;
}

// Dereferences m_buffers unchecked, so the caller must have seen HasBuffers return true.
HRESULT RippleField::WriteVertices(const D3DXVECTOR3& eye)
{
    return EditBufferElements<RippleVertex>(m_buffers->vertices.Get(),
                                            [&](RippleVertex* vertices, size_t count) {
                                                FillVertices(eye, vertices, count);
                                                return S_OK;
                                            });
}

HRESULT RippleField::Draw() const
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !HasBuffers())
        return E_FAIL;
    HRESULT hr = device->SetFVF(kRippleFvf);
    if (SUCCEEDED(hr))
        hr = device->SetStreamSource(0, m_buffers->vertices.Get(), 0, sizeof(RippleVertex));
    if (SUCCEEDED(hr))
        hr = device->SetIndices(m_buffers->indices.Get());
    if (FAILED(hr))
        return hr;
    // A strip of n indices holds n - 2 triangles: a 4 x 4 grid has 2 x 4 x 4 = 32 indices and so
    // 30 triangles.
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, m_vertexCount, 0,
                                        m_indexCount - 2);
}
