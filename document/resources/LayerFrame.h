// Where the layer being drawn has placed its picture: scene objects of every kind read it to
// place themselves over the picture.
#pragma once

#include <cstdint>

struct LayerFrame
{
    // One corner of the placement quad: the layout of a screen quad's vertex.
    struct Vertex
    {
        float x, y, z, u, v;
    };

    float horizontalScale = 0.0f; // back-buffer width / width of the layer's view
    float verticalScale = 0.0f;   // back-buffer height / height of the view
    // Where the whole picture, fitted into the view, lies on the back buffer: bottom-left,
    // top-left, bottom-right, top-right. Starts as the default screen quad: x and y 0, z 1,
    // texture coordinates (0,1), (0,0), (1,1), (1,0).
    Vertex placement[4] = {{0, 0, 1, 0, 1}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 0}};
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};
