// Without a device nothing is drawn.
#include "particles/animations/PictureSprites.h"

void DrawPictureSprites(const QN_TexParticleGenerator&, QN_2D_Light&, QN_ParticlesObj&) {}
