/*
 * Throws particles out from a centre into one or more evenly spaced arms and bends their paths
 * into a swirl. Emit turns the arms, counts the births and sets up each newborn with a direction
 * inside one arm; from then on its routine rewrites the velocity from its position. Lifetime comes
 * from the reach and the radial speed, so faster particles live shorter.
 */
#include "particles/systems/Vortex.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/render/BatchRenderer.h"

#include <cmath>

namespace
{
const bool g_vortexRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_VortexPtclSys>>(
    ClassRegistry::Instance(), u"QVI_VortexPtclSys");
} // namespace

bool IPR_VortexVel::Apply(float, QVI_Particle& particle)
{
    const D3DXVECTOR3 d = particle.position - m_centre.value;
    const float r = D3DXVec3Length(&d);
    // At the centre there is no outward direction and the division by r would fail, so the start
    // velocity given by InitParticle stays and carries the particle off.
    if (!(r > 0.0f))
        return true;
    D3DXVECTOR3 t(d.y, -d.x, 0.0f);
    if (m_swirlReverse.value != 0)
        t = -t;
    // The first term has the radial speed at any distance; t is as long as the distance in the
    // plane, so the sideways speed grows with it and the turning rate stays even. For d (10, 0,
    // 0), radial speed 20 and swirl 2, t is (0, -10, 0) and the velocity (20, 20, 0).
    particle.velocity = d * (m_radialSpeed.Result() / r) - t * m_swirl.Result();
    return true;
}

QVI_VortexPtclSys::QVI_VortexPtclSys()
{
    radialSpeed.SetMapping(kRadialScale, 0.0f);
    swirl.SetMapping(kSwirlScale, 0.0f);
    armTurn.SetMapping(kArmTurnScale, 0.0f);
}

void QVI_VortexPtclSys::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_VortexPtclSys", kVersion);
    WriteParam(archive, emission.rate);
    WriteParam(archive, centre.point);
    WriteParam(archive, radialSpeed);
    WriteParam(archive, swirl);
    WriteParam(archive, swirlReverse);
    WriteParam(archive, arm);
    WriteParam(archive, arm.spread);
    WriteParam(archive, arms);
    WriteParam(archive, armTurn);
    WriteParam(archive, armTurnReverse);
    WriteParam(archive, reach);
    QVI_ParticleSystemCtrl::Write(archive);
}

// The version is not looked at: there is one layout, in the order of Write, and the chain stops at
// the first failed read.
bool QVI_VortexPtclSys::Read(InArchive& archive, int)
{
    return ReadParam(archive, emission.rate, ParamRead::Notifying) &&
           ReadParam(archive, centre.point, ParamRead::Raw) &&
           ReadParam(archive, radialSpeed, ParamRead::Notifying) &&
           ReadParam(archive, swirl, ParamRead::Notifying) &&
           ReadParam(archive, swirlReverse, ParamRead::Raw) &&
           ReadParam(archive, arm, ParamRead::Raw) &&
           ReadParam(archive, arm.spread, ParamRead::Raw) &&
           ReadParam(archive, arms, ParamRead::Raw) &&
           ReadParam(archive, armTurn, ParamRead::Raw) &&
           ReadParam(archive, armTurnReverse, ParamRead::Raw) &&
           ReadParam(archive, reach, ParamRead::Raw) && ReadBaseRecord(archive);
}

void QVI_VortexPtclSys::Attach(QVI_ParticleSystemMech& mech)
{
    if (AttachWithOneBatch(mech))
        centre.CentreOnView();
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_VortexPtclSys::Clone() const
{
    return std::make_unique<QVI_VortexPtclSys>(*this);
}

void QVI_VortexPtclSys::Emit(float dt)
{
    // Done before the early return, so the arms keep turning through steps without births. The
    // time line's intensity scales the births alone.
    armTurn.Accumulate(dt);
    const int32_t n = CappedBirths(emission.Count(TimeLineIntensity() * dt));
    if (n < 1)
        return;
    QVI_ParticleList born = centre.Spawn(n, particles);
    // The set-up has to come before AppendStaggered, which runs the routines added here.
    for (QVI_ParticleList::Holder& particle : born)
        InitParticle(*particle);
    AppendStaggered(born, dt);
}

void QVI_VortexPtclSys::InitParticle(QVI_Particle& particle) const
{
    const float f = radialSpeed.Result();
    // A radial speed of 0 makes the life endless; 0 / 0 makes it none.
    float lifetime = static_cast<float>(reach.value) / f;
    if (std::isnan(lifetime))
        lifetime = 0.0f;
    renderBlock.InitParticle(particle, lifetime);
    particle.AddNewRoutine<IPR_Kinematic>();
    particle.AddNewRoutine<IPR_VortexVel>(centre.point, radialSpeed, swirl, swirlReverse);
    const float half = static_cast<float>(arm.spread.value) / 2.0f;
    // The spread is halved about the arm's angle: 90 with a spread of 30 gives 75 to 105 degrees.
    float lo = static_cast<float>(arm.value) - half;
    float hi = static_cast<float>(arm.value) + half;
    // With a raw turn of 0 the accumulated total is ignored and the arms stay at their set angle.
    if (armTurn.value != 0)
    {
        const float turned = armTurnReverse.value != 0 ? armTurn.Total() : -armTurn.Total();
        lo += turned;
        hi += turned;
    }
    // A stored count of 0 arms is one arm.
    const unsigned int count = arms.value == 0 ? 1 : arms.value;
    const unsigned int k = static_cast<unsigned int>(QuorrixRand()) % count;
    // With 4 arms the offsets are 0, 90, 180 and 270 degrees, each newborn picking one at random.
    const float offset = static_cast<float>(k) * (360.0f / static_cast<float>(count));
    RandomDirectionZ(&particle.velocity, f, lo + offset, hi + offset);
}
