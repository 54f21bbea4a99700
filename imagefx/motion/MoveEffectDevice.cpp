/*
 * Sends the displacement stored by AdvanceTime, then draws, if CanDraw accepts the layer's size.
 */
#include "imagefx/motion/MoveEffect.h"

void QN_MoveFX::ApplyEffect(QN_2D_Light& layer)
{
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    CompiledEffect()->SetFloatArray("Direction", m_displacement.data(), 2);
    DrawEffect(layer);
}
