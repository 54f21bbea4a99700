// The radial-wave effect (QN_RadialWaveFX): rings about the effect's centre that displace the
// picture and travel inwards, or outwards with the direction set.
#pragma once

#include "imagefx/geometric/CentreEffect.h"

// What ApplyEffect sends besides the shared draw.
struct RadialWaveValues
{
    float bgScaleFactor[2]; // (1, picture height x 75 / wavelength / picture width)
    float centre[2];        // "center", on the layer's picture
    float frequency;        // 1 / ring spacing
    float amplitude;        // amplitude x intensity
    float time;             // running time x 0.08, negated while the direction is 0
};

class QN_RadialWaveFX : public QN_CentralBased
{
public:
    static constexpr int kVersion = 3;
    static constexpr int kBuiltinEffectId = 103;
    // Records from this version on carry the wave's fields.
    static constexpr int kFieldsVersion = 2;

    // Amplitude 0.0125, ring spacing 0.006, wavelength 75, direction 0, the built-in effect,
    // speed factor 50.
    QN_RadialWaveFX();
    QN_RadialWaveFX(const QN_RadialWaveFX& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The wave's parameters, then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // For a background picture of width x height pixels; 0 where a size is missing.
    RadialWaveValues Values(uint32_t pictureWidth, uint32_t pictureHeight) const;

    UINTSclaleTo<float> amplitude{50};
    UINTSclaleTo<float> ringSpacing{50};
    UINTSclaleTo<float> wavelength{50};
    // Non-zero: the rings travel outwards.
    MediaParamT<int> direction{0};
};
