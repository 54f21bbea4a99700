/*
 * Draws only when Offset gives a shift and CanDraw agrees, and otherwise leaves the layer as it
 * was.
 */
#include "imagefx/pattern/BackgroundCopy.h"

void QN_BackgroundCopy::ApplyEffect(QN_2D_Light& layer)
{
    const auto offset = Offset(layer.GetWidth(), layer.GetHeight());
    if (!offset || !CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    CompiledEffect()->SetFloatArray("offset", offset->data(), 2);
    DrawEffect(layer);
}
