// The particle systems that follow a spline the author drew.
//
// QVI_ParticlePath streams particles from the spline's first point; each one
// travels along the spline at its own speed, swaying across a band of the given
// width, and dies at its end. Its age counts the distance travelled, so the
// render block's fades run over the spline's length.
//
// QVI_ParticleTrace moves an emission point once along the spline per cycle of
// its time line and drops particles at even distances on the way, which then
// fly off sideways on their own.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "document/paths/PathCursor.h"
#include "document/paths/SplinePath.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/systems/SystemControl.h"

#include <memory>

// The walk of one path particle: its own cursor on the system's spline, moved
// by the system's travel speed times the particle's speed factor, and the
// sideways sway of the current step. Its lifetime is the spline's length.
class IPR_PathTracker : public IPR_ConstantAge
{
public:
    // A cursor at the spline's start, and a speed factor of 2 - (r (1 - j) + j)
    // (one draw). The parameters must outlive the routine.
    IPR_PathTracker(const SplinePath& spline, const MediaSpeedParam& speed,
                    const MediaParamT<unsigned int>& width, float jitter);

    // Moves the particle on by the step's distance, which it also ages by, and
    // sideways by the sway factor x its lateral fraction x the width. False at
    // the spline's end.
    bool Apply(float dt, QVI_Particle& particle) override;

    float SpeedFactor() const { return m_speedFactor; }

private:
    const MediaSpeedParam& m_speed;
    const MediaParamT<unsigned int>& m_width;
    // Held in the routine: a particle is born on the path every few frames.
    PathCursor m_cursor;
    float m_speedFactor;
};

class QVI_ParticlePath : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;
    // Wave kind 0 sways on a sine; every other kind on noise.
    static constexpr int kSineWave = 0;

    QVI_ParticlePath();
    // Shares the spline's points; every parameter's value with fresh listeners.
    QVI_ParticlePath(const QVI_ParticlePath& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch, the spline's segments rebuilt.
    void Attach(QVI_ParticleSystemMech& mech) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The particles due at the time line's intensity, each at the spline's first
    // point and run on by its share of the step.
    void Emit(float dt) override;
    // The time one particle takes for the whole spline; 0 when that is not
    // finite (no speed).
    float GetPreWarmSeconds() const override;

    // The sway, its ramps in and out, then the walk as the lifetime routine of
    // the render block's set-up.
    void AttachRoutines(QVI_Particle& particle) const;

    SplinePath spline;
    // Particles a second: raw x 0.2.
    QVI_EvenImitter emission;
    // Distance along the spline a second.
    MediaSpeedParam travelSpeed{1};
    // j = 1 - raw / 100; each particle's speed factor lies in [1, 2 - j].
    QVI_JitterMediaPrm speedJitter{0};
    // The width of the band the particles sway in, scene units.
    MediaParamT<unsigned int> pathWidth{0};
    MediaParamT<int> waveKind{kSineWave};
    UINTSclaleTo<float> waveFrequency{0};
    // The sway's strength at the spline's start and end.
    UINTSclaleTo<float> waveStartLevel{0};
    UINTSclaleTo<float> waveEndLevel{0};
    // Fractions of the length: where the sway reaches full strength, and where
    // it starts to fade out.
    UINTSclaleTo<float> waveInEnd{0};
    UINTSclaleTo<float> waveOutStart{0};

private:
    void AttachSway(QVI_Particle& particle) const;
};

class QVI_ParticleTrace : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    QVI_ParticleTrace() = default;
    // Shares the spline's points and the cursor (the runtime copy makes its own
    // when it is attached).
    QVI_ParticleTrace(const QVI_ParticleTrace& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch, the segments rebuilt and a new cursor on
    // them.
    void Attach(QVI_ParticleSystemMech& mech) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // Moves the emission point on by the step's share of the cycle and drops a
    // particle every length / (count - 1); outside the shown phase, or without
    // a cycle, a length or two drops, the trace rewinds.
    void Emit(float dt) override;
    float GetPreWarmSeconds() const override { return 0.0f; }

    // A particle scattered about the point, flying off perpendicular to the
    // direction.
    void DropParticle(const D3DXVECTOR3& point, const D3DXVECTOR3& direction);

    SplinePath spline;
    // Particles dropped per traversal, the one at the start included.
    MediaParamT<unsigned int> traceCount{0};
    TimeParam particleLifetime{0};
    MediaParamT<unsigned int> scatterRadius{0};
    UINTSclaleTo<float> particleSpeed{0};
    // Distance the emission point has covered since the last drop.
    float travelled = 0.0f;
    QN_SafePtr<PathCursor> cursor;

private:
    bool ShouldTrace() const;
    void Rewind();
    // Drops at every distance h covered, at most as many as one batch has room
    // for; the point still covers the rest of the distance.
    void DropAlongTheWay(float h);
};
