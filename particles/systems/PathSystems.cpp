/*
 * Emits particles from a spline in two ways: as a stream that flows along the curve, or as drops
 * left behind by a point moving over it. Both need the spline's segments, which attaching rebuilds
 * before a cursor walks them. In the stream, a particle carries routines that set its sideways
 * sway, and a tracker that turns the sway and the travelled distance into a position. In the
 * trace, the system itself holds the cursor and the distance since the last drop, and a dropped
 * particle no longer depends on the spline.
 */
#include "particles/systems/PathSystems.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/paths/PathPoints.h"
#include "document/timelines/Timing.h"
#include "particles/render/BatchRenderer.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float kWaveFrequencyScale = 0.02f;
constexpr float kPercent = 0.01f;
constexpr float kFullSway = 1.0f;
// The lateral fraction of noise sway, whose factor is the whole offset.
constexpr float kNoiseLateral = 1.0f;

const bool g_pathRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_ParticlePath>>(
    ClassRegistry::Instance(), u"QVI_ParticlePath");
const bool g_traceRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_ParticleTrace>>(
    ClassRegistry::Instance(), u"QVI_ParticleTrace");

// (0, 0, speed) turned about the direction by a random angle: a velocity across
// the spline. A zero direction (a step of no length) has no axis to turn about.
D3DXVECTOR3 VelocityAcross(const D3DXVECTOR3& direction, float speed)
{
    // The start vector points along z, so for a direction lying in the picture plane the turned
    // velocity is perpendicular to it and keeps its length. With direction (1, 0, 0), speed 5 and
    // a quarter turn it becomes (0, -5, 0).
    const D3DXVECTOR3 up(0.0f, 0.0f, speed);
    if (direction == D3DXVECTOR3(0.0f, 0.0f, 0.0f))
        return up;
    D3DXMATRIX turn;
    D3DXMatrixRotationAxis(&turn, &direction, DegreesToRadians(QuorrixRandUnit() * 360.0f));
    D3DXVECTOR3 velocity;
    D3DXVec3TransformCoord(&velocity, &up, &turn);
    return velocity;
}
} // namespace

// The base gets the spline's length as its lifetime because Apply ages the particle by distance,
// not by time. With a jitter value of 0.75 the speed factor falls between 1 and 1.25, and with 1
// it is exactly 1.
IPR_PathTracker::IPR_PathTracker(const SplinePath& spline, const MediaSpeedParam& speed,
                                 const MediaParamT<unsigned int>& width, float jitter)
    : IPR_ConstantAge(spline.TotalLength()), m_speed(speed), m_width(width),
      m_cursor(spline.Segments()),
      m_speedFactor(2.0f - (QuorrixRandUnit() * (1.0f - jitter) + jitter))
{
}

bool IPR_PathTracker::Apply(float dt, QVI_Particle& particle)
{
    // The speed is read through the reference at each step, so a changed parameter also reaches
    // particles already under way.
    const float distance = m_speedFactor * dt * m_speed.Result();
    particle.Age() += distance;
    // The lateral factor must already hold this step's sway, so the routines that set it are added
    // before this one. A factor of 0.5, a fraction of -0.4 and a width of 100 shift the particle
    // by -20.
    const float lateral = *particle.Factor(QVI_Particle::kLateral) * particle.LateralFraction() *
                          static_cast<float>(m_width.value);
    return m_cursor.Advance(distance, lateral, &particle.position, &particle.velocity);
}

QVI_ParticlePath::QVI_ParticlePath()
{
    waveFrequency.SetMapping(kWaveFrequencyScale, 0.0f);
    // These four are stored as percentages and used as fractions: a raw 25 results in 0.25.
    for (UINTSclaleTo<float>* fraction :
         {&waveStartLevel, &waveEndLevel, &waveInEnd, &waveOutStart})
        fraction->SetMapping(kPercent, 0.0f);
}

void QVI_ParticlePath::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ParticlePath", kVersion);
    WriteBSplinePoints(archive, spline.Points());
    WriteParam(archive, emission.rate);
    WriteParam(archive, travelSpeed);
    WriteParam(archive, speedJitter);
    WriteParam(archive, pathWidth);
    WriteParam(archive, waveKind);
    for (const UINTSclaleTo<float>* wave :
         {&waveFrequency, &waveStartLevel, &waveEndLevel, &waveInEnd, &waveOutStart})
        WriteParam(archive, *wave);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_ParticlePath::Read(InArchive& archive, int)
{
    // The order of the reads has to match Write exactly, since the values follow one another
    // without names. The first failed read stops the rest and leaves the values read so far in
    // place.
    if (!ReadBSplinePoints(archive, spline.Points()) ||
        !ReadParam(archive, emission.rate, ParamRead::Notifying) ||
        !ReadParam(archive, travelSpeed, ParamRead::Raw) ||
        !ReadParam(archive, speedJitter, ParamRead::Notifying) ||
        !ReadParam(archive, pathWidth, ParamRead::Raw) ||
        !ReadParam(archive, waveKind, ParamRead::Raw))
        return false;
    for (UINTSclaleTo<float>* wave :
         {&waveFrequency, &waveStartLevel, &waveEndLevel, &waveInEnd, &waveOutStart})
    {
        if (!ReadParam(archive, *wave, ParamRead::Notifying))
            return false;
    }
    return ReadBaseRecord(archive);
}

void QVI_ParticlePath::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    mech.SetBatchCount(1);
    // The total length and the trackers' cursors are taken from these segments, so they have to be
    // current before the first particle is emitted.
    spline.RebuildSegments();
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_ParticlePath::Clone() const
{
    return std::make_unique<QVI_ParticlePath>(*this);
}

void QVI_ParticlePath::Emit(float dt)
{
    // Fewer than two points make no curve to travel, and the check also keeps front() below from
    // being called on an empty list.
    if (spline.PointCount() < 2)
        return;
    // Intensity scales the time that is counted, not the particles: at half intensity a step of
    // 0.04 seconds counts as 0.02.
    const int32_t n = CappedBirths(emission.Count(TimeLineIntensity() * dt));
    const D3DXVECTOR3 start = spline.Points().front()->value;
    for (int32_t i = 0; i < n; ++i)
    {
        QVI_ParticleList::Holder particle = particles.NewParticle();
        particle->Init(start);
        AttachRoutines(*particle);
        // Particles born within one step are spread along the way they would
        // have covered since.
        particle->ApplyRoutines(static_cast<float>(i) * dt / static_cast<float>(n));
        particles.Append(particle);
    }
}

float QVI_ParticlePath::GetPreWarmSeconds() const
{
    // A speed of 0 divides to infinity, or to NaN when the length is 0 too. Neither is finite, so
    // both end as no pre-warm.
    const float seconds = spline.TotalLength() / travelSpeed.Result();
    return std::isfinite(seconds) ? seconds : 0.0f;
}

void QVI_ParticlePath::AttachRoutines(QVI_Particle& particle) const
{
    // The order matters: the sway comes first, the ramps act on the same lateral factor, and the
    // tracker added last uses the result.
    AttachSway(particle);
    const float length = spline.TotalLength();
    // A fade-out that does not start after the fade-in ends leaves no room for
    // the levels: the sway rises from nothing and falls back to nothing.
    const bool levels = waveOutStart.value > waveInEnd.value;
    const float startLevel = levels ? waveStartLevel.Result() : 0.0f;
    const float endLevel = levels ? waveEndLevel.Result() : 0.0f;
    // Ramp limits are multiplied by the length because the particle's age is a distance. On a
    // spline 500 long, a raw fade-in end of 20 puts full sway at 100.
    particle.AddNewRoutine<IPR_IncrementM>(
        QVI_Particle::kLateral, startLevel, kFullSway, 0.0f, waveInEnd.Result() * length);
    particle.AddNewRoutine<IPR_IncrementM>(
        QVI_Particle::kLateral, kFullSway, endLevel, waveOutStart.Result() * length, length);
    // The tracker doubles as the lifetime routine, so the render block's fades follow the distance
    // covered.
    renderBlock.InitParticle(particle, particle.AddNewRoutine<IPR_PathTracker>(
                                           spline, travelSpeed, pathWidth, speedJitter.Result()));
}

void QVI_ParticlePath::AttachSway(QVI_Particle& particle) const
{
    if (waveKind.value != kSineWave)
    {
        particle.LateralFraction() = kNoiseLateral;
        particle.AddNewRoutine<IPR_Perlin>(waveFrequency.Result(), kFullSway,
                                           particle.NewShared<PerlinNoiseParams>());
        return;
    }
    // The fraction is centred on 0, so at full sway the particle strays at most half the width to
    // either side of the spline.
    particle.LateralFraction() = QuorrixRandUnit() - 0.5f;
    // The sign picks the way the wave runs. A raw frequency of 5 gives 0.1, a period of about
    // 62.8, within which a forward wave starts. A frequency of 0 takes the other branch below and
    // is never divided by.
    const float frequency = QuorrixRandOdd() ? -waveFrequency.Result() : waveFrequency.Result();
    // A wave running forwards starts anywhere within its period.
    const float start = frequency > 0.0f ? QuorrixRandUnit() * 2.0f * kQuorrixPi / frequency : 0.0f;
    particle.AddNewRoutine<IPR_Harmonic>(QVI_Particle::kLateral, start, frequency, kFullSway);
}

void QVI_ParticleTrace::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ParticleTrace", kVersion);
    WriteBSplinePoints(archive, spline.Points());
    WriteParam(archive, traceCount);
    WriteParam(archive, particleLifetime);
    WriteParam(archive, scatterRadius);
    WriteParam(archive, particleSpeed);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_ParticleTrace::Read(InArchive& archive, int)
{
    return ReadBSplinePoints(archive, spline.Points()) &&
           ReadParam(archive, traceCount, ParamRead::Raw) &&
           ReadParam(archive, particleLifetime, ParamRead::Refreshing) &&
           ReadParam(archive, scatterRadius, ParamRead::Raw) &&
           ReadParam(archive, particleSpeed, ParamRead::Notifying) && ReadBaseRecord(archive);
}

void QVI_ParticleTrace::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    mech.SetBatchCount(1);
    spline.RebuildSegments();
    // The cursor is made after the segments are rebuilt, because it walks them. It also replaces
    // the one this object shares with the object it was copied from.
    cursor = spline.CreateCursor();
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_ParticleTrace::Clone() const
{
    return std::make_unique<QVI_ParticleTrace>(*this);
}

bool QVI_ParticleTrace::ShouldTrace() const
{
    // Emit relies on these checks: it uses the time line without testing it again, and divides by
    // the cycle length and by the count less one.
    const QVI_Timing* line = timing.Current();
    return cursor && line && line->GetPhase() == kPhaseShown && spline.TotalLength() > 0.0f &&
           line->GetCycleLength() > 0.0f && traceCount.value > 1;
}

void QVI_ParticleTrace::Rewind()
{
    if (cursor)
        cursor->Rewind();
    // Besides clearing the distance, this marks the trace as being at its start, which makes the
    // next traced step drop the first particle.
    travelled = 0.0f;
}

void QVI_ParticleTrace::Emit(float dt)
{
    if (!ShouldTrace())
    {
        Rewind();
        return;
    }
    const float length = spline.TotalLength();
    D3DXVECTOR3 point, direction;
    if (travelled == 0.0f && CappedBirths(1) > 0)
    {
        // An advance of 0 reads the point and direction at the cursor without moving it.
        cursor->Advance(0.0f, 0.0f, &point, &direction);
        DropParticle(point, direction);
    }
    // A spline 600 long with a cycle of 3 seconds moves the point by 10 in a step of 0.05 seconds.
    // A count of 7 gives 600 / 6, a drop every 100.
    travelled += length * dt / timing.Current()->GetCycleLength();
    DropAlongTheWay(length / static_cast<float>(traceCount.value - 1));
}

void QVI_ParticleTrace::DropAlongTheWay(float h)
{
    D3DXVECTOR3 point, direction;
    // Asking for the largest possible number returns the room that is left. With 250 travelled and
    // h at 100, two particles are dropped and 50 is carried over to the next step.
    for (int32_t room = CappedBirths(INT32_MAX); travelled > h; --room)
    {
        if (room == 0)
        {
            // No room for the drops left: the point moves on by their distance
            // without them. A tiny h could otherwise keep the loop going for
            // ever, as travelled - h stops changing.
            const float rest = std::fmod(travelled, h);
            cursor->Advance(travelled - rest, 0.0f, &point, &direction);
            travelled = rest;
            return;
        }
        cursor->Advance(h, 0.0f, &point, &direction);
        DropParticle(point, direction);
        travelled -= h;
    }
}

void QVI_ParticleTrace::DropParticle(const D3DXVECTOR3& point, const D3DXVECTOR3& direction)
{
    D3DXVECTOR3 offset;
    RandomDirectionZ(&offset, static_cast<float>(scatterRadius.value), 0.0f, 360.0f);
    QVI_ParticleList::Holder particle = particles.NewParticle();
    particle->Init(point + offset);
    renderBlock.InitParticle(*particle, particleLifetime.Seconds());
    if (renderBlock.orientation.value == ParticleLook::kOrientToVelocity)
    {
        D3DXMATRIX heading;
        RotationBetweenVectors(&heading, direction, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // The heading is multiplied on the right, so it applies after the transform the particle
        // already has. It comes from the trace's direction, not from the random velocity set
        // below.
        D3DXMatrixMultiply(&particle->transform, &particle->transform, &heading);
    }
    particle->velocity = VelocityAcross(direction, particleSpeed.Result());
    particle->AddNewRoutine<IPR_Kinematic>();
    particles.Append(particle);
}
