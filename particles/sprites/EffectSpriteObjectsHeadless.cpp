// Without a device there is no render target to glow into and nothing is drawn.
#include "particles/sprites/EffectSpriteObjects.h"

void QN_GlowingObj::TakeGlowTarget() {}

void QN_GlowingObj::Draw(QN_2D_Light&) {}
