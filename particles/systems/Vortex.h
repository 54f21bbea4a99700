// Particles thrown out of a centre along evenly spaced arms, then swirling
// about it as they drift outwards: every step their velocity is a constant
// outward speed plus a rigid turn about the centre. The arms may turn too.
#pragma once

#include "document/params/DirectionParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "particles/systems/SystemControl.h"

#include <memory>

// Rewrites the particle's velocity from its place about the centre. It reads
// the system's parameters as they are at each step; the system that made the
// particle outlives it (its list dies with it).
class IPR_VortexVel : public InnerParticleRoutine
{
public:
    IPR_VortexVel(const MediaParamT<D3DXVECTOR3>& centre, const UINTSclaleTo<float>& radialSpeed,
                  const UINTSclaleTo<float>& swirl, const MediaParamT<int>& swirlReverse)
        : m_centre(centre), m_radialSpeed(radialSpeed), m_swirl(swirl), m_swirlReverse(swirlReverse)
    {
    }
    // Outwards at the radial speed, turned about the centre at the swirl (anti-
    // clockwise in a y-up frame); a particle on the centre keeps its velocity.
    bool Apply(float dt, QVI_Particle& particle) override;

private:
    const MediaParamT<D3DXVECTOR3>& m_centre;
    const UINTSclaleTo<float>& m_radialSpeed;
    const UINTSclaleTo<float>& m_swirl;
    const MediaParamT<int>& m_swirlReverse;
};

class QVI_VortexPtclSys : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr float kRadialScale = 2.0f;
    static constexpr float kSwirlScale = 0.01f;
    static constexpr float kArmTurnScale = 2.0f;

    QVI_VortexPtclSys();
    // Every value with fresh listeners (the sector's axes recomputed), the arm
    // turn with its clock and the emission counter's fraction.
    QVI_VortexPtclSys(const QVI_VortexPtclSys& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header (version 1).
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch; a new object (not read) turns about the
    // middle of the current view.
    void Attach(QVI_ParticleSystemMech& mech) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // Turns the arms by the step, then births the rate's particles at the
    // centre, staggered through the step.
    void Emit(float dt) override;
    // A newborn's life, fades, routines and its velocity along one of the arms.
    void InitParticle(QVI_Particle& particle) const;

    // The centre C, where the particles are born.
    QVI_PointImitter centre;
    // Particles a second: raw x 0.2.
    QVI_EvenImitter emission;
    // The outward speed, raw x 2 units a second.
    UINTSclaleTo<float> radialSpeed{0};
    // The turn about the centre, raw x 0.01 radians a second.
    UINTSclaleTo<float> swirl{0};
    MediaParamT<int> swirlReverse{0};
    // The direction and spread of arm 0, degrees; the other arms follow evenly
    // over the full turn.
    MediaSector arm;
    MediaParamT<unsigned int> arms{0};
    // Degrees a second the arms turn (raw x 2); its running total is the arms'
    // angle.
    MediaSpeedParam armTurn{1};
    // Non-zero turns the arms the other way.
    MediaParamT<int> armTurnReverse{0};
    // The distance a particle drifts outwards in its life: its lifetime is reach
    // / radial speed.
    MediaParamT<unsigned int> reach{0};
};
