// A rectangle of four sides with undo, plus two values whose meaning the owner gives.
#pragma once

#include "document/params/TypedParameter.h"

// Fills the current view's two screen matrices, the pair that maps a render-target point back
// into picture units, applied in turn; answers false when no view is current. The screen view
// installs it; until then nothing is hit.
using ScreenMatricesSource = bool (*)(D3DXMATRIX& first, D3DXMATRIX& second);
void SetScreenMatricesSource(ScreenMatricesSource source);
// The render-target point (x, y, 0, 1) mapped through the current view's screen matrices into
// picture units; false when no view is current.
bool MapScreenPoint(float x, float y, D3DXVECTOR4& mapped);

class MediaRectangle : public MediaParam
{
public:
    MediaRectangle() = default;
    // The six values, with fresh listener lists and undo histories.
    MediaRectangle(const MediaRectangle& other) = default;

    // Maps the render-target point (x, y) through the current view's screen matrices and
    // answers whether it lies inside, the border included.
    bool HitTest(float x, float y) const;

    MediaParamT<int> left;
    MediaParamT<int> right;
    MediaParamT<int> top;
    MediaParamT<int> bottom;
    MediaParamTB<int> firstExtra;
    MediaParamTB<int> secondExtra;
};
