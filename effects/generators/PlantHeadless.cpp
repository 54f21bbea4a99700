// Without a device nothing is drawn.
#include "effects/generators/Plant.h"

void QN_Plant::Draw(QN_2D_Light&, QN_ParticlesObj&) {}
