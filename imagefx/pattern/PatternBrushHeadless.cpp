// Without a device there is no document picture to take the pattern from and no compiled
// effect to hand the parameters to.
#include "imagefx/pattern/PatternBrush.h"

void QN_PatternBrush::LoadPattern() {}

void QN_PatternBrush::ApplyEffect(QN_2D_Light&) {}
