/*
 * Saves and loads the effect link and the glow settings of sprites drawn by an effect, and fetches
 * the resources for drawing them. The glow class extends its base at each step: AcquireResources
 * takes the compiled effect and then both textures, and the records nest, each with a header of
 * its own. The runtime object is made over a clone, not over the control itself.
 */
#include "particles/controls/SpriteEffectControls.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteResources.h"

QN_GlowEffectCtrl::QN_GlowEffectCtrl()
{
    // The factor is the raw strength times the unit, so a raw 50 gives 0.5.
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
    // Both textures are those of the frames current at this call, so showing a later frame takes
    // another call.
    glowTexture = CurrentFrameTexture(secondImage);
    spriteTexture = CurrentFrameTexture(mainImage);
}

void QN_FXParticleSystemCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_FXParticleSystemCtrl", kVersion);
    WriteFileLink(archive, effect);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_FXParticleSystemCtrl::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadFileLink(archive, effect) && archive.ReadRecordHeader(baseVersion) &&
           QN_BaseSpriteProp::Read(archive, baseVersion);
}

void QN_GlowEffectCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_GlowEffectCtrl", kVersion);
    WriteParam(archive, glowColour);
    WriteParam(archive, glowStrength);
    QN_FXParticleSystemCtrl::Write(archive);
}

bool QN_GlowEffectCtrl::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, glowColour, ParamRead::Raw) &&
           ReadParam(archive, glowStrength, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) &&
           QN_FXParticleSystemCtrl::Read(archive, baseVersion);
}
