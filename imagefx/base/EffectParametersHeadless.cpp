// Without a device there is no compiled effect to set and nothing to draw.
#include "imagefx/base/EffectParameters.h"

void SetEffectFloat(EffectHolder&, const char*, float) {}

void SetEffectFloats(EffectHolder&, const char*, std::initializer_list<float>) {}

void SetEffectFloats(EffectHolder&, const char*, const float*, unsigned int) {}

void SetEffectMatrix(EffectHolder&, const char*, const D3DXMATRIX&) {}

void SetEffectTexture(EffectHolder&, const char*, const TextureHolder&) {}

void SetEffectTechnique(EffectHolder&, const char*) {}

void CopyPictureDrawnSoFar(QN_2D_Light&) {}
