// The move effect (QN_MoveFX): the picture shifted along the direction of its base, by a fixed
// amount or swinging between two amounts in a triangle, sine or noise shape over time. The
// shift follows the intensity of the object's time line.
#pragma once

#include "document/params/ScaledParams.h"
#include "imagefx/geometric/DirectionEffect.h"

#include <array>

class QN_MoveFX : public QN_DirectionBased
{
public:
    static constexpr int kVersion = 3;
    static constexpr int kBuiltInEffectId = 91;
    static constexpr unsigned int kDefaultSpeedRaw = 50;
    static constexpr float kSpeedStep = 0.02f;
    static constexpr unsigned int kDefaultAmountRaw = 50;
    static constexpr float kAmountStep = 0.0002f;

    // Motion modes; 5 and above hold the midpoint of the two amounts, negative ones shift back.
    enum Mode : int
    {
        kForward = 0,
        kBackward = 1,
        kTriangle = 2,
        kSine = 3,
        kNoise = 4,
    };

    // The built-in effect 91, speed 1.0, first amount 0.01, mode 0.
    QN_MoveFX();
    // Copies the direction base, the mode, the second amount with its mapping and the
    // displacement: a clone drawn before its first step sends the value it was copied with.
    QN_MoveFX(const QN_MoveFX& other) = default;
    QN_MoveFX& operator=(const QN_MoveFX&) = delete;

    void Write(OutArchive& archive) const override;
    // The mode, the second amount (version 2 on), then the direction base's record. Older
    // records are brought up to date: below 2 the second amount copies the first, below 3 the
    // mode moves up by 3 (the old modes 0 and 1 were the sine and the noise).
    bool Read(InArchive& archive, int version);

    // The frame step, then the displacement for the new running time.
    void AdvanceTime(float t) override;
    // "Direction" = the displacement, then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The shift along the direction, by the mode, at the current running time.
    float Shift() const;
    // What ApplyEffect sends as "Direction".
    const std::array<float, 2>& Displacement() const { return m_displacement; }

    MediaParamT<int> motionMode{kForward};
    // The other end of the swing; the first amount is the base's.
    UINTSclaleTo<float> secondAmount{0};

private:
    std::array<float, 2> m_displacement = {0.0f, 0.0f};
};
