// Without a device there is no bump picture to take and no compiled effect to hand the
// parameters to.
#include "imagefx/water/WaterEffect.h"

void QN_WaterFX::Attach(TextureHolder& mask)
{
    QN_FX_Constructor::Attach(mask);
}

void QN_WaterFX::ApplyEffect(QN_2D_Light&) {}
