/*
 * Sizes a sprite from the first picture: 200 x 100 pixels at scale 0.5 give 100 x 50; without
 * pictures, both outputs stay untouched.
 */
#include "particles/animations/PictureSprites.h"

bool FirstImageSize(const QN_TexParticleGenerator& generator, float scale, float& width,
                    float& height)
{
    if (generator.images.empty())
        return false;
    const ImageTextures& image = generator.images.front();
    width = static_cast<float>(image.width) * scale;
    height = static_cast<float>(image.height) * scale;
    return true;
}
