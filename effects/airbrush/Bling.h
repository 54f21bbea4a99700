// Sparkles painted with the air brush that grow and shrink in an endless cycle while they spin,
// drawn in two layers of the first two pictures, each in the other layer's colour, joined into
// one mask and composited by the blend mode.
#pragma once

#include "effects/airbrush/AirBrush.h"
#include "particles/generators/SpriteQuads.h"

class QN_Bling : public QN_AirBrush
{
public:
    static constexpr int kVersion = 2;

    QN_Bling();

    void Write(OutArchive& archive) const override;
    // The cycle speed, the fall and then the rise time, from version 2 the spin speed and the
    // minimum size; then the air brush's record.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The textured generator's attach, two batches, the mask target, and every sparkle started
    // at its own random point of its cycle.
    void Attach(QN_ParticlesObj& object) override;
    // Steps the cycle and spin clocks, runs every sparkle's cycle (a finished one starts
    // again) and writes both layers.
    void Update(float time, QN_ParticlesObj& object) override;
    // The layers of the pictures the brush has (two at most) joined into the mask, then the
    // composite by the blend mode.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // A sparkle of second size factor a1 turned by a3 of a full turn, started at a random
    // point of its cycle.
    void AddPoint(const D3DXVECTOR3& position, float a1, float a2, float a3, float a4) override;

    // A new cycle: the sparkle's processes grow its size factor from 0 to 1 over the rise time
    // and shrink it back over the fall time. Answers the cycle's length in seconds.
    float StartCycle(QN_Particle& sparkle) const;
    // The square of a sparkle at the spin angle: its side keeps the minimum size at size
    // factor 0; its alpha follows the time line's intensity.
    SpriteQuad SparkleQuad(const QN_Particle& sparkle, float spin) const;

    // Raw x 0.02.
    MediaSpeedParam cycleSpeed{1};
    TimeParam riseTime{0};
    TimeParam fallTime{0};
    // Raw x 0.02; its running time is the spin angle in radians.
    MediaSpeedParam spinSpeed{1};
    // Raw x 0.01: the size a sparkle keeps at size factor 0.
    UINTSclaleTo<float> minimumSize{0};

private:
    // The new cycle begun, then its processes run to a random point of it.
    void PreRun(QN_Particle& sparkle) const;
    void WriteLayers();
};
