// What the effect classes hand their compiled effect, and the one draw of their own: parameters
// by name, the technique, and a copy of the picture drawn so far. The Windows build sends them
// (EffectParametersDevice.cpp); without a device there is no compiled effect and nothing is
// drawn (EffectParametersHeadless.cpp).
//
// Each call does nothing while the holder is empty.
#pragma once

#include "show/layer/Layer.h"

#include <initializer_list>

// One float, or two to four floats ("floatN").
void SetEffectFloat(EffectHolder& effect, const char* name, float value);
void SetEffectFloats(EffectHolder& effect, const char* name, std::initializer_list<float> values);
void SetEffectFloats(EffectHolder& effect, const char* name, const float* values,
                     unsigned int count);
void SetEffectMatrix(EffectHolder& effect, const char* name, const D3DXMATRIX& matrix);
void SetEffectTexture(EffectHolder& effect, const char* name, const TextureHolder& texture);
void SetEffectTechnique(EffectHolder& effect, const char* name);

// Draws the picture drawn so far (the layer's source texture) over the layer's background quad,
// unblended: a post-process effect that covers only part of the picture draws over this copy
// rather than over the cleared target the slide handed it.
void CopyPictureDrawnSoFar(QN_2D_Light& layer);
