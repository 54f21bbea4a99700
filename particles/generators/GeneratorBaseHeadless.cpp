// Without a device nothing is drawn.
#include "particles/generators/GeneratorBase.h"

void QN_TexParticleGenerator::DrawMasked(QN_2D_Light&, QN_ParticlesObj&, IDirect3DTexture9*) {}

void QN_TexParticleGenerator::DrawJoinMask(size_t, QN_2D_Light&, QN_ParticlesObj&) {}

void QN_TexParticleGenerator::SelectBlendTechnique(QN_2D_Light&) {}
