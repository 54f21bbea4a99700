// Without a device nothing is drawn.
#include "effects/generators/Smoke.h"

void QN_Smoke::Draw(QN_2D_Light&, QN_ParticlesObj&) {}
