// The ripple field without a device (the native build): its buffers are plain memory of the
// sizes the device's would have, so the grid is sized, simulated and stepped into vertices as
// on a device; nothing is drawn.
#include "imagefx/layers/RippleField.h"

#include <algorithm>
#include <vector>

struct RippleField::Buffers
{
    std::vector<uint16_t> indices;
    std::vector<RippleVertex> vertices;
};

void RippleField::BuffersDeleter::operator()(Buffers* buffers) const
{
    delete buffers;
}

HRESULT RippleField::CreateBuffers()
{
    if (m_vertexCount == 0)
        return E_FAIL;
    if (!m_buffers)
        m_buffers.reset(new Buffers);
    if (m_buffers->indices.empty())
    {
        const std::vector<uint16_t> strip = RippleSpiralStrip(m_columns, m_rows);
        m_buffers->indices.assign(m_indexCount, 0);
        std::copy_n(strip.begin(), std::min<size_t>(m_indexCount, strip.size()),
                    m_buffers->indices.begin());
    }
    if (m_buffers->vertices.empty())
        m_buffers->vertices.resize(m_vertexCount);
    return S_OK;
}

void RippleField::ReleaseBuffers()
{
    m_buffers.reset();
}

bool RippleField::HasBuffers() const
{
    return m_buffers && !m_buffers->indices.empty() && !m_buffers->vertices.empty();
}

HRESULT RippleField::WriteVertices(const D3DXVECTOR3& eye)
{
    FillVertices(eye, m_buffers->vertices.data(), m_buffers->vertices.size());
    return S_OK;
}

HRESULT RippleField::Draw() const
{
    return E_FAIL;
}
