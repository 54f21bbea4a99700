// The sprite controls that draw with an HLSL effect instead of the layer's fixed sprite
// pipeline: QN_FXParticleSystemCtrl adds the effect link and its compiled effect, and
// QN_GlowEffectCtrl draws its sprites with a glow through a render target of its runtime
// object (QN_GlowingObj): a glow colour and strength and the textures of both image links.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/holders/ComPtr.h"
#include "document/objects/FileLink.h"
#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "particles/controls/SpriteProperties.h"

class QN_FXParticleSystemCtrl : public QN_ParticleSystemCtrl
{
public:
    QN_FXParticleSystemCtrl() = default;
    // The link copied, the compiled effect shared.
    QN_FXParticleSystemCtrl(const QN_FXParticleSystemCtrl& other) = default;

    static constexpr int kVersion = 1;

    // The record: the effect link, then the sprite properties' record.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version (which is not examined): the link,
    // nobody told, then the sprite properties' header and body by that header's version.
    bool Read(InArchive& archive, int version);

    // The compiled effect of the link from the current document, in place of the one held.
    virtual void AcquireResources();

    // The HLSL effect source; subclasses set their built-in default.
    QN_HLSLEffectFile effect;
    DX_ComPtr<ID3DXEffect> compiledEffect;
};

class QN_GlowEffectCtrl : public QN_FXParticleSystemCtrl
{
public:
    // Glow strength raw x 0.01: 100 is full strength.
    static constexpr unsigned int kDefaultGlowStrength = 100;
    static constexpr float kGlowStrengthUnit = 0.01f;

    QN_GlowEffectCtrl();
    // The glow colour and strength copied (the factor recomputed), the effect and both
    // textures shared.
    QN_GlowEffectCtrl(const QN_GlowEffectCtrl& other) = default;

    static constexpr int kVersion = 1;

    // The record: the glow colour, the raw strength, then the effect-drawn base's record.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version: the colour stored as it is, the
    // strength set so that only a change tells its listeners (and derives the factor), then
    // the base's header and body.
    bool Read(InArchive& archive, int version);

    // A glowing sprites object over a clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // The compiled effect, then the textures of the current frames of the second image (the
    // glow) and of the main image (the sprites), each in place of the one held.
    void AcquireResources() override;
    // Called at the very start of every frame, before the clocks advance; the base does
    // nothing.
    virtual void PrepareFrame();

    // The colour of the glow, a COLORREF.
    SmartCOLORREF glowColour{0x000000};
    UINTSclaleTo<float> glowStrength{kDefaultGlowStrength};
    TexturePtr glowTexture;
    TexturePtr spriteTexture;
};
