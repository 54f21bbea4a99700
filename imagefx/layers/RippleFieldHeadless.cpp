// The ripple field without a device (the native build): the grid is sized and simulated, but
// no buffer is made, so the field is never stepped into vertices or drawn.
#include "imagefx/layers/RippleField.h"

struct RippleField::Buffers
{
};

void RippleField::BuffersDeleter::operator()(Buffers* buffers) const
{
    delete buffers;
}

HRESULT RippleField::CreateBuffers()
{
    return E_FAIL;
}

void RippleField::ReleaseBuffers()
{
    m_buffers.reset();
}

bool RippleField::HasBuffers() const
{
    return false;
}

HRESULT RippleField::WriteVertices(const D3DXVECTOR3&)
{
    return E_FAIL;
}

HRESULT RippleField::Draw() const
{
    return E_FAIL;
}
