// The rotation effect (QN_RotationFX): the picture turns about the effect's centre, optionally
// in an ellipse of ratio K whose axes lie at an angle, one way or the other.
#pragma once

#include "imagefx/geometric/CentreEffect.h"

#include <array>

// What ApplyEffect sends besides the shared draw.
struct RotationValues
{
    float coordTransform[4]; // "coord_transf": _11, _12, _21, _22 of the turn
    float offset[2];         // minus the centre on the target
    float mixColour[4];      // white; its alpha is the intensity in timing mode 1
};

class QN_RotationFX : public QN_CentralBased
{
public:
    static constexpr int kVersion = 1;

    // K 0, ellipse angle 0, not reversed, no built-in effect, speed scale 0.005.
    QN_RotationFX();
    QN_RotationFX(const QN_RotationFX& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The clock's step, then the angle: the running time, negated when reversed.
    void AdvanceTime(float t) override;
    // "coord_transf", "offset" and "mix_color", then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The turn by the angle in the ellipse: Rz(-e) x R0 x Rz(e), R0 the turn with _12 times K
    // and _21 divided by K; a K of 0 counts as 1.
    std::array<float, 4> CoordTransform() const;
    RotationValues Values() const;
    float Angle() const { return m_angle; }

    UINTSclaleTo<float> ellipseRatio{0};
    // Degrees.
    MediaParamT<unsigned int> ellipseAngle{0};
    // Non-zero: the picture turns the other way.
    MediaParamT<int> reverse{0};

private:
    float m_angle = 0.0f;
};
