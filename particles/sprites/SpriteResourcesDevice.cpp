#include "particles/sprites/SpriteResources.h"

#include "document/device/DocResManager.h"

float SpriteImageRatio(const QN_FileLink3& link)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->GetImage(link).ratio : 0.0f;
}

DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3& link)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->GetEffect(link) : DX_ComPtr<ID3DXEffect>();
}
