// Without a device nothing is drawn.
#include "particles/animations/StaticAnimation.h"

void QN_StaticAnimation::Draw(QN_2D_Light&, QN_ParticlesObj&) {}
