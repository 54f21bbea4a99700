// The base of the image effects placed by two straight lines through a centre
// (QN_LineBased): the perspective and stretch effects derive from it. The lines run along the
// two axes of a direction and are kept as line equations A x + B y + C = 0 in picture-relative
// coordinates of the current target (x right, y up), which is how the effects' shaders take
// them. It is never registered itself.
#pragma once

#include "document/params/DirectionParam.h"
#include "imagefx/geometric/CentreEffect.h"

#include <optional>

// A x + B y + C = 0; with (A, B) of length 1, A x + B y + C is the signed distance.
struct LineEquation
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};

// What SetLineParams sends besides the shared parameters.
struct LineParamValues
{
    float centre[2]; // "Center"
    LineEquation ln; // line 1
    LineEquation lt; // line 2
    float t[2];      // the y axis, unit length in target-relative units
    float n[2];      // the x axis, likewise
};

class QN_LineBased : public QN_CentralBased
{
public:
    static constexpr int kVersion = 1;

    // Centre (0, 0, 0), angle 0, the axes brought up to date once.
    QN_LineBased();
    QN_LineBased(const QN_LineBased& other) = default;

    // Its own header, the angle and the centre, then the image-effect record directly: there is
    // no "QN_CentralBased" record in between.
    void Write(OutArchive& archive) const override;
    // Reads its own header first, then the angle, then the centre and the base record.
    bool Read(InArchive& archive);

    // Centres the effect when it is not placed yet, then the normalised lines.
    void Attach(TextureHolder& mask) override;

    // Both lines through the centre, each normalised. Over a target without size, where the
    // lines would be infinite, the lines keep what they were.
    void ComputeUnitLines();
    // The same, but line 2 keeps its coefficients unnormalised (the perspective effect's).
    void ComputeLines();
    // The lines of the kind last computed again, when the current target's size is not the one
    // they were computed for: an effect attached before its target had a size (at a slide's
    // first build) or drawn on a target of another size would keep lines of another shape.
    void RefreshLines();
    // The lines brought up to the target's size, the shared parameters, then "Center", "Ln",
    // "Lt", "t" and "n"; over a target without size only the shared ones.
    void SetLineParams(QN_2D_Light& layer);
    // The values SetLineParams sends for a target of width x height pixels; none without size.
    std::optional<LineParamValues> LineParams(float width, float height) const;

    MediaDirection axes;
    // Zero until computed, so a copy made before Attach copies defined values.
    LineEquation line1;
    LineEquation line2;

private:
    void ComputeWith(bool normaliseSecond);

    bool m_secondNormalised = true;
    // The target size the lines were computed for; none before they were.
    std::optional<std::pair<float, float>> m_linesTarget;
};

// The pixel size of the target the current view was last placed on; none without a view or
// for a target without size.
std::optional<std::pair<float, float>> CurrentTargetSize();
