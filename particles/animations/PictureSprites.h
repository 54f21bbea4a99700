// What the Brownian and path animations share beyond the frame animation: the quad of a
// sprite of the first picture's size and the draw of their sprites.
#pragma once

#include "particles/generators/GeneratorBase.h"
#include "particles/generators/SpriteQuads.h"

class QN_2D_Light;
class QN_ParticlesObj;

// The pixel size of the generator's first picture times the scale; false without a picture.
bool FirstImageSize(const QN_TexParticleGenerator& generator, float scale, float& width,
                    float& height);

// Batch 0's sprites with the current frame of the first picture on texture stage 0, drawn
// through the generator's effect as it stands (the author's effect takes its look from the
// stage), or texture times vertex colour through the fixed-function path when it has none.
void DrawPictureSprites(const QN_TexParticleGenerator& generator, QN_2D_Light& layer,
                        QN_ParticlesObj& object);
