// Particles thrown out of a point into a sector of directions, then flying
// ballistically under an optional gravity: the burst gives out a fixed total in
// step with its time line (all of it again at each appearance), the fountain a
// steady stream at a rate scaled by the time line.
//
// A focused burst starts its particles scattered about the point and aims them
// all through one focal point on the sector's axis, so that they cross there
// within a cone of the sector's spread.
#pragma once

#include "document/params/DirectionParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "particles/systems/SystemControl.h"

#include <cstdint>
#include <memory>

class QVI_BurstPtclSys : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 3;
    static constexpr float kSpeedScale = 4.0f;
    static constexpr float kGravityScale = 5.0f;

    QVI_BurstPtclSys();
    // Every value with fresh listeners (the sector's axes recomputed) and the
    // count of the burst so far.
    QVI_BurstPtclSys(const QVI_BurstPtclSys& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header (versions 1 to 3): focus and scatter from
    // version 2; versions 1 and 2 set four fades before the base record.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch; a new object (not read) bursts from the
    // middle of the current view.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // No particles and nothing emitted: the next rise of the time line bursts
    // anew. No pre-warm.
    void Reset() override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // Births in step with the time line: intensity x total in all, counted
    // again from 0 whenever the line is hidden.
    void Emit(float dt) override;
    // A newborn's life, fades, start offset, velocity and gravity.
    virtual void InitParticle(QVI_Particle& particle);

    // The point P the particles come from.
    QVI_PointImitter source;
    MediaParamT<unsigned int> total{0};
    // Start speed, raw x 4 units a second.
    UINTSclaleTo<float> startSpeed{0};
    // The distance a particle covers in its life: its lifetime is range / speed.
    MediaParamT<unsigned int> range{0};
    // Non-zero tilts the directions about y as well.
    MediaParamT<int> threeD{0};
    // The directions: the angle (degrees, clockwise on screen) and its spread.
    MediaSector direction;
    // The y acceleration, raw x 5 units a second squared.
    UINTSclaleTo<float> gravity{0};
    MediaParamT<int> gravityReverse{0};
    MediaParamT<int> focus{0};
    // The radius of the start offset about P.
    MediaParamT<unsigned int> scatter{0};
    // Particles of the current burst born so far.
    int32_t emitted = 0;

protected:
    // The fields from P to gravity reverse that every record holds; total comes
    // after P in the burst's own record only.
    bool ReadMotion(InArchive& archive, bool withTotal);
    // Births the n particles of a step of dt seconds: at P, set up, staggered
    // through the step.
    void EmitBatch(float dt, int32_t n);

private:
    // The unit axis of the sector: the x axis turned by minus the angle.
    D3DXVECTOR3 SectorAxis() const;
    // The focused start: scattered about P in any direction, aimed at the focal
    // point.
    void AimAtFocus(QVI_Particle& particle) const;
};

class QVI_FontainPtclSys : public QVI_BurstPtclSys
{
public:
    static constexpr int kVersion = 2;

    void Write(OutArchive& archive) const override;
    // The rate, then (version 1) the legacy body or (2) the burst's record.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The rate's births for a step at the time line's intensity.
    void Emit(float dt) override;

    // Particles a second: raw x 0.2.
    QVI_EvenImitter emission;
};
