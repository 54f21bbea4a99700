// Without a device no effect is ever compiled, so there is nothing to set.
#include "effects/fxsprites/Explosion.h"

void QN_ExplosionConstructor::ApplyEffectValues(const ExplosionEffectValues&) {}
