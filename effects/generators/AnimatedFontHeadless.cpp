// Without a device nothing is drawn.
#include "effects/generators/AnimatedFont.h"

void QN_AnimatedFont::Draw(QN_2D_Light&, QN_ParticlesObj&) {}
