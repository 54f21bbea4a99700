// The base of the scene objects that draw their sprites with their own effect and technique
// (the explosion, the text layers): its runtime object is a QN_FXObj, which asks SetupEffect
// each frame whether, and how, to draw the sprites.
#pragma once

#include "particles/controls/SpriteEffectControls.h"

class ParticleGeomArray;
class QN_2D_Light;

class QN_BaseFXCtrl : public QN_FXParticleSystemCtrl
{
public:
    // An effect-drawn sprites object over a clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // Sets the technique and parameters of the compiled effect for drawing the sprites and
    // answers whether the runtime object draws them with it now. A control may draw them
    // itself through the layer and answer false.
    virtual bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) = 0;
};
