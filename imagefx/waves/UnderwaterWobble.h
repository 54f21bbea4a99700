// The underwater wobble (QN_UnderwaterFX): the picture shifted to and fro by two crossing sine
// waves of a fixed strength, their frequency corrected for the picture's aspect ratio. It is
// registered nowhere: the underwater layer embeds one, constructs it, reads and writes its
// record inside the layer's own, and drives it like any image effect (Attach, AdvanceTime,
// ApplyEffect, OnRestart).
#pragma once

#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

#include <cstdint>
#include <memory>
#include <optional>

// What QN_UnderwaterFX sends to its compiled effect.
struct WobbleParameters
{
    float frequency[2]; // "frequency" = (k x w / h, k), k = 1 / wavelength
    float amplitude;    // "amplitude", whatever the time line's intensity
    float time;         // "time" = running time x 0.08
};

class QN_UnderwaterFX : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 88;
    static constexpr unsigned int kDefaultSpeedRaw = 25;
    static constexpr unsigned int kDefaultAmplitudeRaw = 50;
    static constexpr unsigned int kDefaultWavelengthRaw = 50;
    static constexpr float kAmplitudeStep = 0.000125f;
    static constexpr float kWavelengthStep = 0.002f;
    static constexpr float kWavelengthOffset = 0.001f;

    // The built-in effect 88 at speed 25.
    QN_UnderwaterFX();
    QN_UnderwaterFX(const QN_UnderwaterFX& other) = default;
    // The image-effect part (QN_FX_Constructor::operator=), then amplitude and wavelength with
    // their mappings, each told to its listeners: the underwater layer takes the values of the
    // effect read from its record so.
    QN_UnderwaterFX& operator=(const QN_UnderwaterFX& other);

    // The whole record: "QN_UnderwaterFX", version 1, amplitude and wavelength, then the base
    // record.
    void Write(OutArchive& archive) const override;
    // The record after its header: amplitude and wavelength (each notified when it differs),
    // then the base header and body. No field depends on the version.
    bool Read(InArchive& archive, int version);

    // The wobble parameters, then the shared draw; nothing over a picture without size.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // What ApplyEffect sends over a picture of width x height pixels; none when the picture
    // has no size (its aspect ratio would divide by 0).
    std::optional<WobbleParameters> Parameters(int64_t pictureWidth, int64_t pictureHeight) const;

    UINTSclaleTo<float> amplitude{kDefaultAmplitudeRaw};
    UINTSclaleTo<float> wavelength{kDefaultWavelengthRaw};
};

// The underwater layer's embedded record (ReadEmbeddedEffect); null when the stream fails.
std::unique_ptr<QN_UnderwaterFX> ReadUnderwaterFX(InArchive& archive);
