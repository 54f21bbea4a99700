// Without a device there is no compiled effect to send the displacement to.
#include "imagefx/motion/MoveEffect.h"

void QN_MoveFX::ApplyEffect(QN_2D_Light&) {}
