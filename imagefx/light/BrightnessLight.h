// The light effect that brightens the picture (QN_LightFX): the picture times 1 + a multiplier
// that pulses, blinks or flickers with the running time and fades with the object's time line.
#pragma once

#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

class QN_LightFX : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 76;
    static constexpr unsigned int kDefaultMultiplierRaw = 40;
    static constexpr unsigned int kDefaultSpeedRaw = 40;
    static constexpr float kMultiplierStep = 0.01f;
    // Flicker modes: below 1 the pulse, 1 the blink, 2 and above the flicker.
    static constexpr int kBlink = 1;
    static constexpr int kFlicker = 2;

    // The built-in effect 76 at speed 40.
    QN_LightFX();
    QN_LightFX(const QN_LightFX& other) = default;
    QN_LightFX& operator=(const QN_LightFX&) = delete;

    void Write(OutArchive& archive) const override;
    // The multiplier and the flicker mode, then the base header and body. No field depends on
    // the version.
    bool Read(InArchive& archive, int version);

    // "multiplier", then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The "multiplier" sent at the time line's intensity: intensity x multiplier x the shape of
    // the flicker mode at the running time.
    float Multiplier(float intensity) const;

    // The brightness factor at full intensity.
    UINTSclaleTo<float> multiplier{kDefaultMultiplierRaw};
    MediaParamT<int> flickerMode{0};
};
