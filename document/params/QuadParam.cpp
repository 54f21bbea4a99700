/*
 * Places four corner parameters around a centre by direct assignment, so their listeners are not
 * told.
 */
#include "document/params/QuadParam.h"

void MediaQuad::SetCentred(float width, float height, const D3DXVECTOR3& centre)
{
    // Width 4 around x 10 spans 8 to 12.
    const float w2 = width / 2;
    const float h2 = height / 2;
    corners[0].value = D3DXVECTOR3(centre.x - w2, centre.y - h2, centre.z);
    corners[1].value = D3DXVECTOR3(centre.x - w2, centre.y + h2, centre.z);
    corners[2].value = D3DXVECTOR3(centre.x + w2, centre.y - h2, centre.z);
    corners[3].value = D3DXVECTOR3(centre.x + w2, centre.y + h2, centre.z);
}
