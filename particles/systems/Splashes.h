// Particles born all over a rectangle, or within a ring sector about a point,
// and thrown out in directions drawn from a second sector: the splash gives out
// a fixed total in step with its time line (all of it again at each
// appearance), the spray a steady stream at a rate scaled by the time line.
#pragma once

#include "document/params/DirectionParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "particles/systems/SystemControl.h"

#include <cstdint>
#include <memory>

class QVI_SplashPtclSys : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 2;

    // Every value with fresh listeners (the sectors' axes recomputed) and the
    // count of the splash so far.
    QVI_SplashPtclSys() = default;
    QVI_SplashPtclSys(const QVI_SplashPtclSys& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header: the birth areas and the total, then (version
    // 2) the lifetime, the velocity sector, the speed and the base record, or
    // (version 1) the legacy timing, converted, and the base record.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch; a new object (not read) is born over the
    // whole view, or within a quarter turn of a ring half the view wide about
    // its middle.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // No particles and nothing emitted; no pre-warm.
    void Reset() override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // Births in step with the time line, as the burst's.
    void Emit(float dt) override;
    // A newborn's life, fades and velocity; no gravity.
    void InitParticle(QVI_Particle& particle) const;

    // Where particles are born: the rectangle between corners 0 and 3, or the
    // ring sector when useRing is non-zero.
    QVI_RectImitter area;
    QVI_SectorImitter ring;
    MediaParamT<int> useRing{0};
    MediaParamT<unsigned int> total{0};
    TimeParam lifetime{0};
    // The directions of the start velocity.
    MediaSector velocity;
    UINTSclaleTo<float> startSpeed{0};
    // Particles of the current splash born so far.
    int32_t emitted = 0;

protected:
    // The legacy timing of version 1 records (size jitter, a dropped word, three
    // times and the fade-of-size flag), converted into the lifetime and the
    // fades; legacy particles do not move.
    bool ReadLegacyTiming(InArchive& archive);
    // Births n particles over the birth area, set up, all at once.
    void EmitBatch(int32_t n);
};

class QVI_SprayPtclSys : public QVI_SplashPtclSys
{
public:
    static constexpr int kVersion = 2;

    void Write(OutArchive& archive) const override;
    // The rate, then (version 1) the rectangle, the legacy timing and the base
    // record, or (2) the splash's record.
    bool Read(InArchive& archive, int version);
    // The base's pre-warm: a spray is under way when it first shows.
    void Reset() override { QVI_ParticleSystemCtrl::Reset(); }
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The rate's births for a step at the time line's intensity.
    void Emit(float dt) override;

    // Particles a second: raw x 0.2.
    QVI_EvenImitter emission;
};
