// The flight through space: stars are born at random points of a rectangle and
// stream away from a centre in perspective, growing as they come nearer, while
// the whole field turns slowly about the centre; or, flying backwards, come in
// from far out and settle on their birth points.
//
// A star is a particle whose x and y are its birth point and whose z is its
// depth in (0, 1]: its quad is the point's quad scaled by 1 / z about the
// centre. The system writes its quads itself for that reason; the turn is the
// batch's world matrix.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/systems/SystemControl.h"

#include <memory>

class QVI_ThroughSpaceCtrl : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 3;
    static constexpr float kStarLifetime = 5.0f;
    // Depth per second: a forward star goes from 1 to 0 in its life.
    static constexpr float kDepthSpeed = 0.2f;
    // Stars this near to the eye (or nearer) would be projected beyond any
    // screen: their quads are left empty.
    static constexpr float kMinStarDepth = 1e-4f;

    QVI_ThroughSpaceCtrl();
    // Every part, with both clocks, the emission counter's fraction and the turn
    // so far.
    QVI_ThroughSpaceCtrl(const QVI_ThroughSpaceCtrl& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header (versions 1 to 3): a version 1 record keeps its
    // flight speed in the render block's animation speed, and records before
    // version 3 set four fades.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch; an object made new (not read) covers the
    // current view.
    void Attach(QVI_ParticleSystemMech& mech) override;
    void Update(float time) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    void Emit(float dt) override;
    // A new star: its motion, the render block's set-up with the star's lifetime,
    // its depth.
    virtual void InitStar(QVI_Particle& star);

    // Where stars are born (corners 0 and 3 of its quad) and how many a second
    // (raw x 0.2).
    QVI_RectEvenImitter emitter;
    // Degrees a second of the field's turn (raw x 0.4).
    MediaSpeedParam rotationSpeed{1};
    // Non-zero turns the field the other way.
    MediaParamT<int> reverseRotation{0};
    // The vanishing point of the flight and the pivot of the turn.
    MediaParamT<D3DXVECTOR3> centre;
    // Stars fly inward onto their birth points.
    bool backwards = false;
    // The factor on time for the stars' life (raw x 0.01); it stands in for the
    // base's speed.
    MediaSpeedParam flightSpeed{1};
    // The accumulated turn, in degrees.
    float rotationAngle = 0.0f;

private:
    // Batch 0's world matrix := the turn of the field about the centre.
    void TurnField(float degrees);
    // One quad per star into batch 0, in list order.
    void WriteStarQuads();
};
