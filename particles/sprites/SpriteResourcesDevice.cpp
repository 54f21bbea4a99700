/*
 * Passes each lookup or registration to the resource manager of the current document, fetched
 * afresh on every call, and answers 0 or an empty pointer when no document is current.
 */
#include "particles/sprites/SpriteResources.h"

#include "document/device/DocResManager.h"

float SpriteImageRatio(const QN_FileLink3& link)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    // A sprite given the ratio 0 gets a half height of 0 and so covers no area.
    return manager ? manager->GetImage(link).ratio : 0.0f;
}

DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3& link)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->GetEffect(link) : DX_ComPtr<ID3DXEffect>();
}

std::unique_ptr<QN_ImageFileLink> RegisterSpriteFrames(const std::vector<ResourceBlob>& frames,
                                                       const std::vector<float>& durations)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->AddImageFromFrames(frames, durations) : nullptr;
}

std::unique_ptr<QN_ImageFileLink> RegisterSpritePicture(const ResourceBlob& picture)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->AddImageFromBlob(picture) : nullptr;
}
