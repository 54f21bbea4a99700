// No picture is decoded and no effect compiled without a device: every lookup finds nothing.
#include "particles/sprites/SpriteResources.h"

float SpriteImageRatio(const QN_FileLink3&)
{
    return 0.0f;
}

DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3&)
{
    return {};
}
