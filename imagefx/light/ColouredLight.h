// The light effect that blends a colour over the picture (QN_LightFX_II): one of five blend
// techniques, its strength steady, pulsing, blinking or flickering with the running time and
// fading with the object's time line. Every blend but the normal one re-draws the picture drawn
// so far.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

class QN_LightFX_II : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 2;
    // Records older than version 2 all played with this built-in effect.
    static constexpr int kLegacyEffectId = 190;
    static constexpr float kStrengthStep = 0.01f;
    // Flicker modes; any other value keeps the strength steady.
    static constexpr int kPulse = 1;
    static constexpr int kBlink = 2;
    static constexpr int kFlicker = 3;
    // Blend modes 0 to 4, by technique.
    static constexpr int kBlendNormal = 0;
    static constexpr int kBlendLinearDodge = 3;
    static constexpr int kBlendSum = 4;

    // No effect link and the base's speed: the effect comes with the record.
    QN_LightFX_II();
    QN_LightFX_II(const QN_LightFX_II& other) = default;
    QN_LightFX_II& operator=(const QN_LightFX_II&) = delete;

    void Write(OutArchive& archive) const override;
    // Strength, flicker mode, blend mode and colour, then the base header and body. A record
    // older than version 2 then takes the built-in effect 190, whatever its link, and its
    // blend mode 3 becomes 4 (notified): those records meant the sum by 3.
    bool Read(InArchive& archive, int version);

    // "BlendColor", "Mask", "Background" and the blend mode's technique over the layer's
    // background quad. A blend mode outside 0 to 4 names no technique and draws nothing.
    void ApplyEffect(QN_2D_Light& layer) override;
    // The blend modes 1 to 4 read the picture drawn so far; the effect mode plays no part.
    bool IsPostProcess() const override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // "BlendColor" at the time line's intensity: the colour's channels / 255 and the alpha
    // strength x intensity x the shape of the flicker mode at the running time.
    D3DXVECTOR4 BlendColour(float intensity) const;

    // The alpha of the blend colour at full intensity.
    UINTSclaleTo<float> strength{0};
    MediaParamT<int> flickerMode{0};
    MediaParamT<int> blendMode{kBlendNormal};
    SmartCOLORREF colour{0};
};

// The technique of a blend mode: "Blend_Normal", "Blend_Screen", "Blend_ColorDodge",
// "Linear_Dodge", "Blend_Sum" for 0 to 4; null for any other mode.
const char* BlendTechnique(int blendMode);
