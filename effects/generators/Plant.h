// A plant picture stretched over a rectangle and swayed through its effect: the foot of the
// picture stays while the top swings, driven by a clock of its own and three tuning values.
#pragma once

#include "document/params/ScaledParams.h"
#include "particles/generators/PlacedGenerators.h"

class QN_Plant : public QN_SingleRectGN
{
public:
    static constexpr int kVersion = 1;

    // What the plant's effect is given each frame.
    struct SwayValues
    {
        float time = 0.0f;
        float frequency = 0.0f;
        float wMagnitude = 0.0f;
        float bMagnitude = 0.0f;
        D3DXVECTOR4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    };

    QN_Plant();

    void Write(OutArchive& archive) const override;
    // The record of any version: the sway speed stored as it is, the three tuning values set.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // Only the sway clock moves: the quad was written when the plant was attached.
    void Update(float time, QN_ParticlesObj& object) override;
    // "Main" over the one quad with the first picture's current frame and the sway values;
    // nothing without an effect or a frame.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // The sway clock's running time, the tuning values and, in the opacity timing mode, the
    // time line's intensity as the colour's alpha (else 1).
    SwayValues EffectValues() const;

    // Raw x 0.02; its clock's running time is the effect's "Time".
    MediaSpeedParam swaySpeed{1};
    // Raw x 0.1.
    UINTSclaleTo<float> frequency;
    // Raw x 0.002 each: the sway of the whole stem and the bending of its upper part.
    UINTSclaleTo<float> wMagnitude;
    UINTSclaleTo<float> bMagnitude;
};
