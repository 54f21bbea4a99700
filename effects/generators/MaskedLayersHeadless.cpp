// Without a device nothing is drawn.
#include "effects/generators/MaskedLayers.h"

void DrawMaskedLayers(QN_2D_Light&, QN_TexParticleGenerator&, QN_ParticlesObj&,
                      const MaskedLayers&)
{
}

bool CanDrawMaskedLayers(const QN_TexParticleGenerator&)
{
    return false;
}
