/*
 * Collapses a quad's corners to one point while mapping the full texture.
 */
#include "document/ScreenQuad.h"

void ScreenQuad::Reset()
{
    static const float kTexCoords[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        vertices[i] = {0.0f, 0.0f, 1.0f, kTexCoords[i][0], kTexCoords[i][1]};
}
