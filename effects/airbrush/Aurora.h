// A curtain of light painted with the air brush: one tall sprite per stroke point, and three
// sine waves travelling along the stroke that swell the sprites' heights, pulse their
// brightness and sway them along one direction.
#pragma once

#include "effects/airbrush/AirBrush.h"

// What the waves make of one stroke point at the present clocks.
struct AuroraSprite
{
    D3DXVECTOR3 sway;
    float height;
    float alpha;
};

class QN_Aurora : public QN_AirBrush
{
public:
    static constexpr int kVersion = 1;

    QN_Aurora();

    void Write(OutArchive& archive) const override;
    // The eleven values in field order, then the air brush's record; the version changes
    // nothing.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The textured generator's attach, one batch and the mask target; the first update writes
    // the sprites.
    void Attach(QN_ParticlesObj& object) override;
    // Steps the three wave clocks, then rewrites the band.
    void Update(float time, QN_ParticlesObj& object) override;
    // The band joined into the mask with the first picture, then the composite by the blend
    // mode; nothing without a picture link.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // A point of size factor a1, alpha factor a2, turned by a3, at stroke parameter a4. Nothing
    // is rebuilt.
    void AddPoint(const D3DXVECTOR3& position, float a1, float a2, float a3, float a4) override;

    // Batch 0 from the stroke list: every sprite swayed, swollen and pulsed by the waves at its
    // stroke parameter. The time line does not fade the band; stored positions never change.
    void BuildSprites() override;

    // (cos a, sin a, 0) of the sway direction a in degrees.
    D3DXVECTOR3 SwayDirection() const;
    // The waves at stroke parameter s along the direction.
    AuroraSprite SpriteAt(float s, const D3DXVECTOR3& direction) const;

    MediaParamT<unsigned int> height{0};
    // Raw x 0.03 each; their running times are the waves' time phases in radians.
    MediaSpeedParam heightWaveSpeed{1};
    // Raw x 0.01: the relative swing of the height.
    UINTSclaleTo<float> heightAmplitude{0};
    // Stroke units per radian of phase: raw + 1, never 0.
    UINTSclaleTo<float> heightWavelength{0};
    MediaSpeedParam alphaWaveSpeed{1};
    UINTSclaleTo<float> alphaAmplitude{0};
    UINTSclaleTo<float> alphaWavelength{0};
    MediaSpeedParam swaySpeed{1};
    // Unscaled: the displacement in view units.
    UINTSclaleTo<float> swayAmplitude{0};
    UINTSclaleTo<float> swayWavelength{0};
    // Degrees, read as a signed value.
    MediaParamT<unsigned int> swayDirection{0};
};
