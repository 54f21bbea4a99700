#include "particles/controls/SpriteEffectControls.h"

#include "particles/sprites/EffectSpriteObjects.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteResources.h"

QN_GlowEffectCtrl::QN_GlowEffectCtrl()
{
    glowStrength.SetMapping(kGlowStrengthUnit, 0.0f);
}

std::unique_ptr<QVI_RenderObj> QN_GlowEffectCtrl::CreateRuntimeObject() const
{
    return std::make_unique<QN_GlowingObj>(CloneAs<QN_GlowEffectCtrl>());
}

void QN_GlowEffectCtrl::PrepareFrame() {}

void QN_FXParticleSystemCtrl::AcquireResources()
{
    compiledEffect = SpriteEffect(effect);
}

void QN_GlowEffectCtrl::AcquireResources()
{
    QN_FXParticleSystemCtrl::AcquireResources();
    glowTexture = CurrentFrameTexture(secondImage);
    spriteTexture = CurrentFrameTexture(mainImage);
}
