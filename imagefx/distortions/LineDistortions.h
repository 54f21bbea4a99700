// The distortions placed by the two lines of their base (QN_LineBased): the perspective effect
// (QN_PerspectiveFX) tilts the picture as if it turned about line 1, by a tilt held or swinging
// with a waveform; the stretch effect (QN_StretchFX) moves each point away from line 1 by a
// held or swinging fraction of its distance. Both draw through a 2 x 2 grid over their quad.
#pragma once

#include "imagefx/geometric/LineEffect.h"

// What the perspective effect sends besides the lines.
struct PerspectiveValues
{
    float amplitude;  // (|cos x| - 1) x M
    float pAmplitude; // sin x x strength x M x 10
};

class QN_PerspectiveFX : public QN_LineBased
{
public:
    static constexpr int kVersion = 3;
    static constexpr int kGridCells = 2;

    // Both tilts 0, strength 0, mode 0, speed scale 0.02, no built-in effect.
    QN_PerspectiveFX();
    QN_PerspectiveFX(const QN_PerspectiveFX& other) = default;

    // Tilt A, strength, mode, tilt B, then the line base's record.
    void Write(OutArchive& archive) const override;
    // Versions 0 and 1 carry an old mode instead of the mode and no tilt B: they play the sine
    // between the tilts, 0 with tilt B 0, 1 with tilt A 0. Version 2 has no tilt B either.
    bool Read(InArchive& archive, int version);

    // The centring of the base, the lines with line 2 left unnormalised, then the grid.
    void Attach(TextureHolder& mask) override;
    // The lines and the shared parameters, "amplitude" and "p_amplitude", then the grid or, in
    // post-process mode, the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // At an intensity I: mode 0 tilts by I, mode 1 by -I, modes above 1 swing with that
    // waveform, in units of the larger tilt.
    PerspectiveValues Values(float intensity) const;

    UINTSclaleTo<float> tiltA{0};
    UINTSclaleTo<float> tiltB{0};
    UINTSclaleTo<float> strength{0};
    MediaParamT<int> mode{0};
};

class QN_StretchFX : public QN_LineBased
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kGridCells = 2;

    // Mode 0, both amounts 0, speed scale 0.05, no built-in effect.
    QN_StretchFX();
    QN_StretchFX(const QN_StretchFX& other) = default;

    // The mode, amount A, amount B, then the line base's record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The centring and both lines normalised (the base's), then the grid.
    void Attach(TextureHolder& mask) override;
    // The clock's step, then the amplitude: mode 0 holds -B, modes above 1 swing between -B and
    // A with that waveform, any other mode holds A; times the intensity.
    void AdvanceTime(float t) override;
    // The lines and the shared parameters, "amplitude", then the grid or, in post-process mode,
    // the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    float Amplitude() const { return m_amplitude; }

    MediaParamT<int> mode{0};
    UINTSclaleTo<float> amountA{0};
    UINTSclaleTo<float> amountB{0};

private:
    float m_amplitude = 0.0f;
};
