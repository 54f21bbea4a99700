// The Ambervane distortions: a pattern that repeats with a phase ("Shift") running from 0 to 1
// once every 2 pi of running time, along the direction of the effect (QN_AmbervaneLinear),
// about its centre (QN_AmbervaneRadial), or about its centre in an ellipse turned by an angle
// (QN_AmbervaneVortical). Each draws through a 2 x 2 grid over its quad.
#pragma once

#include "imagefx/geometric/CentreEffect.h"
#include "imagefx/geometric/DirectionEffect.h"

#include <array>

// frac(T / 2 pi) of the running time T.
float AmbervaneShift(float runningTime);

class QN_AmbervaneLinear : public QN_DirectionBased
{
public:
    static constexpr int kVersion = 1;

    // Amount scale 0.002, speed scale 0.1, no built-in effect.
    QN_AmbervaneLinear();
    QN_AmbervaneLinear(const QN_AmbervaneLinear& other) = default;

    // Its own header, then the direction base's record; it has no fields of its own, so its
    // factory reads the base record directly.
    void Write(OutArchive& archive) const override;

    // The compiled effect and the mask, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The shared parameters, "Direction" and "Shift", then the grid or, in post-process mode,
    // the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The direction scaled by the amount.
    std::array<float, 2> Direction() const;
};

class QN_AmbervaneRadial : public QN_CentralBased
{
public:
    static constexpr int kVersion = 2;

    // Amplitude 0, the waves around the centre, speed scale 0.1, no built-in effect.
    QN_AmbervaneRadial();
    QN_AmbervaneRadial(const QN_AmbervaneRadial& other) = default;

    void Write(OutArchive& archive) const override;
    // Records before version 2 carry no axis flag: their waves run around the centre.
    bool Read(InArchive& archive, int version);

    // The centring of the base, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The shared parameters, "Center" on the target, "Amplitude" and "Shift", then the grid
    // or, in post-process mode, the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // (amplitude, 0) with the axis flag set (outward), else (0, amplitude) (around).
    std::array<float, 2> Amplitude() const;

    UINTSclaleTo<float> amplitude{0};
    MediaParamT<int> axisFlag{0};
};

// What the vortical effect sends besides "Center" and "Shift".
struct VorticalValues
{
    D3DXMATRIX turn; // "r_matrix2": the rotation about z by the frame angle
    D3DXMATRIX back; // "r_matrix3": the rotation by minus the frame angle
    float ellipseDeformation;
    float amplitude; // negated when the sign is 1
};

class QN_AmbervaneVortical : public QN_CentralBased
{
public:
    static constexpr int kVersion = 1;

    // Deformation 0, frame angle 0, sign 0, amplitude 0, speed scale 0.1, no built-in effect.
    QN_AmbervaneVortical();
    QN_AmbervaneVortical(const QN_AmbervaneVortical& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The centring of the base, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The shared parameters, "Center" on the target, the frame's matrices, "ElipsDeform",
    // "Amplitude" and "Shift", then the grid or, in post-process mode, the background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    VorticalValues Values() const;

    UINTSclaleTo<float> ellipseDeformation{0};
    // Degrees.
    MediaParamT<unsigned int> frameAngle{0};
    // 1 turns the swirl the other way.
    MediaParamT<int> sign{0};
    UINTSclaleTo<float> amplitude{0};
};
