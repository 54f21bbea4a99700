/*
 * Answers whether a render-target point hits a rectangle held in picture units, by way of one
 * process-wide matrix callback. While that callback answers false, every hit test is a miss.
 */
#include "document/params/RectangleParam.h"

namespace
{
ScreenMatricesSource g_screenMatrices = nullptr;
} // namespace

void SetScreenMatricesSource(ScreenMatricesSource source)
{
    g_screenMatrices = source;
}

bool MapScreenPoint(float x, float y, D3DXVECTOR4& mapped)
{
    D3DXMATRIX first;
    D3DXMATRIX second;
    if (!g_screenMatrices || !g_screenMatrices(first, second))
        return false;
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &first, &second);
    const D3DXVECTOR3 point(x, y, 0.0f);
    D3DXVec3Transform(&mapped, &point, &both);
    return true;
}

bool MediaRectangle::HitTest(float x, float y) const
{
    D3DXVECTOR4 mapped;
    if (!MapScreenPoint(x, y, mapped))
        return false;
    // The sides are not put in order, so left = 10 with right = 5 holds no point.
    return static_cast<float>(left.value) <= mapped.x &&
           mapped.x <= static_cast<float>(right.value) &&
           static_cast<float>(top.value) <= mapped.y &&
           mapped.y <= static_cast<float>(bottom.value);
}
