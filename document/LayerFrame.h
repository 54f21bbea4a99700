// Where the layer being drawn has placed its picture: scene objects of every kind read it to
// place themselves over the picture.
#pragma once

#include "document/ScreenQuad.h"

#include <cstdint>

struct LayerFrame
{
    float horizontalScale = 0.0f; // back-buffer width / width of the layer's view
    float verticalScale = 0.0f;   // back-buffer height / height of the view
    ScreenQuad placement;         // the whole picture, fitted into the view, on the back buffer
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};
