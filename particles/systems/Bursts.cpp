/*
 * Turns a birth count into flying particles for both systems and reads and writes their records.
 * Each Emit only decides how many particles are due: the burst from the running count in emitted,
 * the fountain from its rate. EmitBatch then spawns them at the source, passes each through
 * InitParticle and appends them to the live list. InitParticle picks a unit direction, either
 * within the sector or towards the focal point, and scales it by the start speed. Write and Read
 * must keep the same field order, and the fountain's record wraps a whole burst record.
 */
#include "particles/systems/Bursts.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
// The first two are burst record versions, the third is a fountain record version; the two classes
// count their versions separately.
constexpr int kFocusFrom = 2;
constexpr int kOwnFadesFrom = 3;
constexpr int kFountainBurstRecordFrom = 2;
// Focal points nearer than this sine of the half spread would lie behind P or
// at infinity.
constexpr float kMinHalfSpreadSine = 1e-6f;

// The initialiser runs for its side effect: it registers the reader under the same name that Write
// puts in the record header, so the two strings must stay equal.
const bool g_burstRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_BurstPtclSys>>(
    ClassRegistry::Instance(), u"QVI_BurstPtclSys");
const bool g_fountainRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_FontainPtclSys>>(
    ClassRegistry::Instance(), u"QVI_FontainPtclSys");

// Older bursts and fountains faded their particles in over a tenth of their
// life and out from 60 % of it.
void SetLegacyFades(ParticleRenderBlock& block)
{
    block.SetFades(0, 100, 10, 60);
}

// The result has unit length, so callers can multiply it by a distance or a speed. Angles are in
// degrees.
D3DXVECTOR3 RandomDirection(bool threeD, float lo, float hi)
{
    D3DXVECTOR3 direction;
    if (threeD)
        RandomDirectionZY(&direction, 1.0f, lo, hi);
    else
        RandomDirectionZ(&direction, 1.0f, lo, hi);
    return direction;
}
} // namespace

QVI_BurstPtclSys::QVI_BurstPtclSys()
{
    // A raw speed of 25 gives 100 units a second, a raw gravity of 20 gives 100 units a second
    // squared.
    startSpeed.SetMapping(kSpeedScale, 0.0f);
    gravity.SetMapping(kGravityScale, 0.0f);
}

void QVI_BurstPtclSys::Write(OutArchive& archive) const
{
    // The order is the format: ReadMotion takes back the nine fields from the point to
    // gravityReverse, Read the focus and scatter, and the base its own part last.
    archive.WriteRecordHeader(u"QVI_BurstPtclSys", kVersion);
    WriteParam(archive, source.point);
    WriteParam(archive, total);
    WriteParam(archive, startSpeed);
    WriteParam(archive, range);
    WriteParam(archive, threeD);
    WriteParam(archive, direction);
    WriteParam(archive, direction.spread);
    WriteParam(archive, gravity);
    WriteParam(archive, gravityReverse);
    WriteParam(archive, focus);
    WriteParam(archive, scatter);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_BurstPtclSys::ReadMotion(InArchive& archive, bool withTotal)
{
    // The chain stops at the first failed read, so the fields after it keep the values they had.
    return ReadParam(archive, source.point, ParamRead::Raw) &&
           (!withTotal || ReadParam(archive, total, ParamRead::Raw)) &&
           ReadParam(archive, startSpeed, ParamRead::Notifying) &&
           ReadParam(archive, range, ParamRead::Raw) &&
           ReadParam(archive, threeD, ParamRead::Raw) &&
           ReadParam(archive, direction, ParamRead::Raw) &&
           ReadParam(archive, direction.spread, ParamRead::Raw) &&
           ReadParam(archive, gravity, ParamRead::Notifying) &&
           ReadParam(archive, gravityReverse, ParamRead::Raw);
}

bool QVI_BurstPtclSys::Read(InArchive& archive, int version)
{
    if (!ReadMotion(archive, true))
        return false;
    if (version >= kFocusFrom &&
        !(ReadParam(archive, focus, ParamRead::Raw) && ReadParam(archive, scatter, ParamRead::Raw)))
        return false;
    // Set before the base record is read, so that anything read there comes after these defaults
    // and not the other way round.
    if (version < kOwnFadesFrom)
        SetLegacyFades(renderBlock);
    return ReadBaseRecord(archive);
}

void QVI_BurstPtclSys::Attach(QVI_ParticleSystemMech& mech)
{
    // Without a view the point is left alone, which keeps a position that came from a record. With
    // one, a 1920 by 1080 picture puts P at (960, 540, 0).
    const ScreenView* view = AttachWithOneBatch(mech);
    if (!view)
        return;
    source.point.SetValue(D3DXVECTOR3(view->PictureWidth() / 2, view->PictureHeight() / 2, 0.0f));
}

void QVI_BurstPtclSys::Reset()
{
    // List and count are cleared together: with the old count kept, the particles already counted
    // would not be born again.
    particles.Clear();
    emitted = 0;
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_BurstPtclSys::Clone() const
{
    return std::make_unique<QVI_BurstPtclSys>(*this);
}

void QVI_BurstPtclSys::Emit(float dt)
{
    // The step's length has no part in the count, only in the staggering. With a total of 200 at
    // intensity 0.5, 100 are due; if 80 have been born, 20 follow.
    const int32_t n = BurstBirths(emitted, total.value);
    if (n > 0)
        EmitBatch(dt, n);
}

void QVI_BurstPtclSys::EmitBatch(float dt, int32_t n)
{
    // Newborns stay in a list of their own until they are set up, so the live list gets none
    // without a routine, a life and a velocity.
    QVI_ParticleList born = source.Spawn(n, particles);
    for (QVI_ParticleList::Holder& particle : born)
        InitParticle(*particle);
    AppendStaggered(born, dt);
}

D3DXVECTOR3 QVI_BurstPtclSys::SectorAxis() const
{
    const float angle = DegreesToRadians(static_cast<float>(direction.value));
    return D3DXVECTOR3(std::cos(angle), -std::sin(angle), 0.0f);
}

// Expects the particle to stand at P already, since offsets are added to its position. The
// lifetime uses the start speed alone: range 300 at speed 100 gives 3 seconds, and gravity may
// make the real path longer or shorter.
void QVI_BurstPtclSys::InitParticle(QVI_Particle& particle)
{
    // A speed of 0 makes the life endless; 0 / 0 makes it none.
    float lifetime = static_cast<float>(range.value) / startSpeed.Result();
    if (std::isnan(lifetime))
        lifetime = 0.0f;
    particle.AddNewRoutine<IPR_Kinematic>();
    renderBlock.InitParticle(particle, lifetime);
    // Direction 30 with spread 40 draws angles from 10 to 50 degrees.
    const float half = static_cast<float>(direction.spread.value) / 2.0f;
    const float lo = static_cast<float>(direction.value) - half;
    const float hi = static_cast<float>(direction.value) + half;
    if (focus.value == 0)
    {
        // One direction serves both offset and velocity, so a scattered particle merely starts
        // further along its own ray from P.
        const D3DXVECTOR3 u = RandomDirection(threeD.value != 0, lo, hi);
        particle.velocity = u;
        particle.position += u * (QuorrixRandUnit() * static_cast<float>(scatter.value));
    }
    else
        AimAtFocus(particle);
    // Both branches leave a unit direction, so the speed is applied once, here.
    particle.velocity *= startSpeed.Result();
    const float g = gravity.Result();
    particle.acceleration = D3DXVECTOR3(0.0f, gravityReverse.value != 0 ? -g : g, 0.0f);
    particle.OpacityFactor() = 0.0f;
}

// Between 360 and 720 degrees of spread the half spread's sine is negative and
// the focal point lies behind P: the particles cross there, flying backwards
// along the axis. Only where the sine is about 0 (360, 720) would the focal
// point lie at infinity: there they fly along the axis as with no spread.
void QVI_BurstPtclSys::AimAtFocus(QVI_Particle& particle) const
{
    const D3DXVECTOR3 offset = RandomDirection(threeD.value != 0, 0.0f, 360.0f);
    const float radius = static_cast<float>(scatter.value);
    particle.position += offset * (QuorrixRandUnit() * radius);
    const D3DXVECTOR3 axis = SectorAxis();
    // Set first, so that the early return and the zero-length case below still leave a unit
    // direction.
    particle.velocity = axis;
    const float sine =
        std::sin(DegreesToRadians(static_cast<float>(direction.spread.value) / 2.0f));
    // With no scatter the focal point would be P itself, where the particle already is. The
    // negated comparison also rejects a NaN sine.
    if (direction.spread.value == 0 || scatter.value == 0 ||
        !(std::fabs(sine) > kMinHalfSpreadSine))
        return;
    // From the focal point, the scatter circle fills just the sector's spread. Radius 50 and
    // spread 60 give 50 / sin 30 = 100 units from P, and a circle of radius 50 seen from 100 away
    // spans 30 degrees to each side.
    const D3DXVECTOR3 focalPoint = source.point.value + axis * (radius / sine);
    const D3DXVECTOR3 towards = focalPoint - particle.position;
    const float length = D3DXVec3Length(&towards);
    // A particle born on the focal point has no direction to it and keeps the axis.
    if (length > 0.0f)
        particle.velocity = towards / length;
}

void QVI_FontainPtclSys::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_FontainPtclSys", kVersion);
    WriteParam(archive, emission.rate);
    QVI_BurstPtclSys::Write(archive);
}

bool QVI_FontainPtclSys::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, emission.rate, ParamRead::Notifying))
        return false;
    if (version >= kFountainBurstRecordFrom)
    {
        // The nested record has its own version, and that one decides about focus and fades, not
        // the fountain's.
        int burstVersion = 0;
        return archive.ReadRecordHeader(burstVersion) &&
               QVI_BurstPtclSys::Read(archive, burstVersion);
    }
    // Version 1 holds the motion fields directly, without a total, focus or scatter, so those keep
    // their present values.
    if (!ReadMotion(archive, false))
        return false;
    SetLegacyFades(renderBlock);
    return ReadBaseRecord(archive);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_FontainPtclSys::Clone() const
{
    return std::make_unique<QVI_FontainPtclSys>(*this);
}

void QVI_FontainPtclSys::Emit(float dt)
{
    // The intensity shortens the time that is counted, while the births are still staggered over
    // the full dt. At 20 particles a second and intensity 0.5, a step of 0.1 seconds is worth one
    // birth.
    EmitBatch(dt, CappedBirths(emission.Count(TimeLineIntensity() * dt)));
}
