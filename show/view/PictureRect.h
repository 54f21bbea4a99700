// Where a picture goes inside a box under the picture-position rule of a slide.
#pragma once

// The picture positions: the stored value of the "PicPos" setting and of every layer.
enum PicturePosition
{
    kPictureStretch = 0,
    kPictureFit = 1,
    kPictureFill = 2,
    // Picture units are render-target pixels: no rule, no camera (render-target passes).
    kPictureExact = 3,
};

struct PictureRect
{
    float x, y, width, height;
};

// The rectangle, inside a quadWidth x quadHeight box, of a picture of the given visible size:
// fit letterboxes it, fill covers the box and crops it (x or y negative), stretch and every
// other value take the whole box. A picture or box without area gives the empty rectangle
// {0, 0, 0, 0}, never a division by zero.
PictureRect PlacePictureRect(float visibleWidth, float visibleHeight, float quadWidth,
                             float quadHeight, int picturePosition);

// numerator / denominator, or 0 when the denominator is 0 (a size without area scales to
// nothing rather than to infinity).
float SafeRatio(float numerator, float denominator);
