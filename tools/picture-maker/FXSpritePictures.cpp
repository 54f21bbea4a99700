#include "tools/picture-maker/FXSpritePictures.h"

#include "tools/picture-maker/ShadedPicture.h"

Picture ExplosionGradient(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double) {
        // Red leads, green follows and blue comes last, so the hot end turns yellow, then white;
        // the opacity rises smoothly from none at all at the cold end.
        return Rgba{0.3 + 0.7 * u, u * u, 0.8 * u * u * u, u * u * (3.0 - 2.0 * u)};
    });
}
