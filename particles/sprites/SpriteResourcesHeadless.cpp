// No picture is decoded and no effect compiled without a device: every lookup finds nothing,
// and there is no document picture to register anything as.
#include "particles/sprites/SpriteResources.h"

#include "document/objects/FileLink.h"

float SpriteImageRatio(const QN_FileLink3&)
{
    return 0.0f;
}

DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3&)
{
    return {};
}

std::unique_ptr<QN_ImageFileLink> RegisterSpriteFrames(const std::vector<ResourceBlob>&,
                                                       const std::vector<float>&)
{
    return nullptr;
}

std::unique_ptr<QN_ImageFileLink> RegisterSpritePicture(const ResourceBlob&)
{
    return nullptr;
}
