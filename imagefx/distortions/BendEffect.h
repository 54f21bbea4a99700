// The bend effect (QN_BendFX): the picture turns about the effect's centre, less far out the
// more it bends, by an angle held or swinging with a waveform; it draws through a 2 x 2 grid
// over its quad.
#pragma once

#include "imagefx/geometric/CentreEffect.h"

#include <array>

class QN_BendFX : public QN_CentralBased
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kGridCells = 2;
    // Records below version 2 count the modes from the second waveform.
    static constexpr int kOlderModeShift = 3;

    // Angles A and B 0, bend 0, mode 0, no built-in effect, speed scale 0.02.
    QN_BendFX();
    QN_BendFX(const QN_BendFX& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The centring of the base, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The same for any centre-based effect that draws through such a grid.
    static void AttachCentredGrid(QN_CentralBased& effect, TextureHolder& mask);

    // The clock's step, then the angle: mode 0 holds -A, modes above 1 swing between -B and A
    // with that waveform, any other mode holds A.
    void AdvanceTime(float t) override;
    // The shared parameters, "Center" on the target, "Angle" (the angle times the intensity)
    // and "Bend", then the grid or, in post-process mode, the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    float BendAngle() const { return m_angle; }

    UINTSclaleTo<float> angleA{0};
    UINTSclaleTo<float> angleB{0};
    UINTSclaleTo<float> bend{0};
    MediaParamT<int> mode{0};

private:
    float m_angle = 0.0f;
};
