// The expand effect (QN_ExpandFX): the picture swells about the effect's centre by an amount A
// or shrinks by a counter-amount B, held or swinging between the two with a waveform.
#pragma once

#include "imagefx/geometric/CentreEffect.h"

#include <array>

class QN_ExpandFX : public QN_CentralBased
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kBuiltinEffectId = 102;
    // Records below version 2 count the modes from the first waveform.
    static constexpr int kOlderModeShift = 2;

    // A 0.25, B 0.0, mode 0 (A held), the built-in effect, speed factor 1.
    QN_ExpandFX();
    QN_ExpandFX(const QN_ExpandFX& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The clock's step, then the amplitude: mode 0 holds A, modes above 1 swing between -B and
    // A with that waveform, any other mode holds -B; times the intensity.
    void AdvanceTime(float t) override;
    // The shared parameters, "Center" on the target and "amplitude", then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    float Amplitude() const { return m_amplitude; }
    // "amplitude": a swelling in the first value, the size of a shrinking in the second.
    std::array<float, 2> AmplitudeValues() const;

    UINTSclaleTo<float> amountA{50};
    UINTSclaleTo<float> amountB{0};
    MediaParamT<int> mode{0};

private:
    float m_amplitude = 0.0f;
};
