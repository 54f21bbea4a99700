// Stars painted with the air brush whose size rests, and now and then flashes up, at random.
#pragma once

#include "effects/airbrush/AirBrush.h"

class QN_TwinklingStars : public QN_AirBrush
{
public:
    static constexpr int kVersion = 1;

    QN_TwinklingStars();

    void Write(OutArchive& archive) const override;
    // The twinkle speed, then the air brush's record.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The air brush's attach, then every star given its twinkle.
    void Attach(QN_ParticlesObj& object) override;
    // Steps the twinkle clock, runs every star's twinkle with that step and rebuilds the
    // sprites, so that they follow the time line every frame.
    void Update(float time, QN_ParticlesObj& object) override;
    // A star of size factor a1 and a random alpha from 0.5 to 1, twinkling. The sprites are
    // rebuilt by the next update.
    void AddPoint(const D3DXVECTOR3& position, float a1, float a2, float a3, float a4) override;

    // A twinkle about the star's present size factor, due at its first step.
    static void AddTwinkle(QN_Particle& star);

    // Factor 1 + raw / 100: raw 0 still runs the stars.
    MediaSpeedParam twinkleSpeed{1};
};
