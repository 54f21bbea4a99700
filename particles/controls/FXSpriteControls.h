// The base of the scene objects that draw their sprites with their own effect and technique
// (the explosion, the text layers): its runtime object is a QN_FXObj, which asks SetupEffect
// each frame whether, and how, to draw the sprites. QN_StatBaseFXCtrl adds a fixed place on the
// layer's picture and a pixel width and height for the one sprite its subclasses draw there.
#pragma once

#include "document/params/TypedParameter.h"
#include "particles/controls/SpriteEffectControls.h"

class ParticleGeomArray;
class QN_2D_Light;

class QN_BaseFXCtrl : public QN_FXParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // An effect-drawn sprites object over a clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // Sets the technique and parameters of the compiled effect for drawing the sprites and
    // answers whether the runtime object draws them with it now. A control may draw them
    // itself through the layer and answer false.
    virtual bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) = 0;

    // The record: no fields, then the effect-drawn base's record.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version: the effect-drawn base's header and
    // body. Neither version is examined.
    bool Read(InArchive& archive, int version);
};

class QN_StatBaseFXCtrl : public QN_BaseFXCtrl
{
public:
    // Version 1 carries the position only.
    static constexpr int kVersion = 2;

    // The middle of the current layer frame's picture.
    QN_StatBaseFXCtrl();
    QN_StatBaseFXCtrl(const QN_StatBaseFXCtrl& other) = default;

    // The position, the height and the width, then the base's record.
    void Write(OutArchive& archive) const override;
    // The body by its version, each value stored as read; below version 2 the height and the
    // width keep theirs.
    bool Read(InArchive& archive, int version);

    // The compiled effect; an object not yet placed (its keep-GUID flag clear) is moved to the
    // middle of the current layer frame's picture (z kept) and keeps that place from then on.
    void AcquireResources() override;

    // The current time line's phase and intensity; shown at full intensity without a line.
    int TimeLinePhase() const;
    float TimeLineIntensity() const;

    // Where the sprite is drawn, in picture pixels.
    MediaParamT<D3DXVECTOR3> position;
    // Pixels: the sprite's height and width (a text's picture size).
    MediaParamT<unsigned int> height{0};
    MediaParamT<unsigned int> width{0};
};
