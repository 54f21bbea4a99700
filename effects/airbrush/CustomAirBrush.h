// A brush of still dabs of one picture of its own, whose frames it animates on its own clock.
#pragma once

#include "effects/airbrush/AirBrush.h"

class QN_CustomAirBrush : public QN_AirBrush
{
public:
    static constexpr int kVersion = 1;

    QN_CustomAirBrush();

    void Write(OutArchive& archive) const override;
    // The picture link, the animation speed, then the air brush's record.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The air brush's attach, then the picture taken and the sprites built with the time
    // line's intensity of this moment: updates never rebuild them.
    void Attach(QN_ParticlesObj& object) override;
    // Steps the animation clock and moves on one frame at most when the current one is due.
    void Update(float time, QN_ParticlesObj& object) override;
    // The batch drawn masked with the current frame of the brush's own picture.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // The link's picture from the current document; the aspect becomes its height / width (1
    // without a picture); then the sprites are rebuilt.
    void LoadImage();

    QN_ImageFileLink image;
    // Raw x 0.01.
    MediaSpeedParam animationSpeed{1};
    // The loaded picture, its frame durations and its animation position.
    ImageTextures picture;
};
