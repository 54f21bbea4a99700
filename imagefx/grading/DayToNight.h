// The day-to-night grading (QN_DayToNight): the picture multiplied by a colour, blended toward
// a soft-light colour given as hue, saturation and brightness and drained of colour, the more
// the further the object's time line has faded it in (along a quarter sine). It draws through a
// 2 x 2 grid over its quad and does not use its clock.
#pragma once

#include "document/params/ColourParams.h"
#include "imagefx/base/ImageEffect.h"

// What ApplyEffect sends besides the shared parameters.
struct DayToNightValues
{
    float mulColour[4];       // the multiply colour, alpha 1
    float softLightColour[4]; // the soft-light colour's r, g, b, a
    float fade;               // sin(I x pi / 2)
    float desaturate;
};

class QN_DayToNight : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kGridCells = 2;

    // Black multiply and soft-light colours, no desaturation, no built-in effect.
    QN_DayToNight();
    // The soft-light colour of the copy is computed from hue, saturation and brightness.
    QN_DayToNight(const QN_DayToNight& other) = default;

    void Write(OutArchive& archive) const override;
    // The soft-light colour is taken as stored, beside its three values.
    bool Read(InArchive& archive, int version);

    // The compiled effect and the mask, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The same for any effect that draws through such a grid.
    static void AttachWithGrid(QN_FX_Constructor& effect, TextureHolder& mask);

    // The shared parameters, the grading's, then the grid or, in post-process mode, the
    // background quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    DayToNightValues Values(float intensity) const;

    SmartCOLORREF multiplyColour{0};
    SmartColorHSB softLight;
    UINTSclaleTo<float> desaturation{0};
};
