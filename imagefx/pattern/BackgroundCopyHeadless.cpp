// Without a device there is no compiled effect to send the shift to.
#include "imagefx/pattern/BackgroundCopy.h"

void QN_BackgroundCopy::ApplyEffect(QN_2D_Light&) {}
