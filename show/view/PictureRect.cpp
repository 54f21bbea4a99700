/*
 * Scales a picture into a box with its proportions kept, spanning one side of the box and centring
 * it along the other; fit and fill differ only in which side that is. Positions other than those
 * two take the whole box before the sizes are checked.
 */
#include "show/view/PictureRect.h"

#include <cmath>

namespace
{
bool HasArea(float width, float height)
{
    // Infinite sizes are refused by the last two tests, and NaN already fails the comparisons.
    return width > 0.0f && height > 0.0f && std::isfinite(width) && std::isfinite(height);
}

// The picture sized to the box's width, centred vertically.
PictureRect AcrossWidth(float aspect, float quadWidth, float quadHeight)
{
    const float height = quadWidth * aspect;
    return {0.0f, (quadHeight - height) / 2.0f, quadWidth, height};
}

// The picture sized to the box's height, centred horizontally.
PictureRect AcrossHeight(float aspect, float quadWidth, float quadHeight)
{
    const float width = quadHeight / aspect;
    return {(quadWidth - width) / 2.0f, 0.0f, width, quadHeight};
}
} // namespace

PictureRect PlacePictureRect(float visibleWidth, float visibleHeight, float quadWidth,
                             float quadHeight, int picturePosition)
{
    if (picturePosition != kPictureFit && picturePosition != kPictureFill)
        return {0.0f, 0.0f, quadWidth, quadHeight};
    if (!HasArea(visibleWidth, visibleHeight) || !HasArea(quadWidth, quadHeight))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float aspect = visibleHeight / visibleWidth;
    // A 400 x 300 picture has aspect 0.75 and a 200 x 100 box 0.5, so the picture is the taller:
    // fit gives {33.3, 0, 133.3, 100} and fill {0, -25, 200, 150}.
    const bool tallerThanBox = aspect > quadHeight / quadWidth;
    if (picturePosition == kPictureFit)
        return tallerThanBox ? AcrossHeight(aspect, quadWidth, quadHeight)
                             : AcrossWidth(aspect, quadWidth, quadHeight);
    return tallerThanBox ? AcrossWidth(aspect, quadWidth, quadHeight)
                         : AcrossHeight(aspect, quadWidth, quadHeight);
}

float SafeRatio(float numerator, float denominator)
{
    return denominator == 0.0f ? 0.0f : numerator / denominator;
}
