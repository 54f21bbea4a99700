// Without a device there is nothing to draw the passes with.
#include "effects/text/TextObjects.h"

void QN_StaticText::DrawPasses(const TextPasses&) {}
