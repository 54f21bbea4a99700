// Without a device there is no compiled effect to send the lines to.
#include "imagefx/geometric/LineEffect.h"

void QN_LineBased::SetLineParams(QN_2D_Light&) {}
