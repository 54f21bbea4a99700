/*
 * Emits particles from a rectangular area or a ring, either as a limited burst or as a steady
 * spray. The spray reuses the splash's sources and particle set-up and replaces just the way the
 * number of births is found. Both hand that number to EmitBatch, which spawns the particles,
 * initialises them and moves them to the live list. Reading accepts older record layouts and
 * translates their three stored times into a lifetime and fade percentages. The count of emitted
 * particles lasts from step to step until Reset.
 */
#include "particles/systems/Splashes.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kOwnTimingFrom = 2;
constexpr int kSprayRecordFrom = 2;
constexpr unsigned int kNewRingSpread = 90;
constexpr unsigned int kLegacyVelocitySpread = 360;

const bool g_splashRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_SplashPtclSys>>(
    ClassRegistry::Instance(), u"QVI_SplashPtclSys");
const bool g_sprayRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_SprayPtclSys>>(
    ClassRegistry::Instance(), u"QVI_SprayPtclSys");

// The percentage of the whole that a part is, in whole numbers (the parts are
// added in 64 bits, so that no sum of stored times wraps).
unsigned int PercentOf(uint64_t part, uint64_t whole)
{
    // The whole must not be 0, which the caller checks. The fraction is dropped: 500 of 3000 gives
    // 16.
    return static_cast<unsigned int>(part * 100 / whole);
}
} // namespace

void QVI_SplashPtclSys::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_SplashPtclSys", kVersion);
    WriteMediaQuad(archive, area.area);
    WriteParam(archive, ring.point);
    WriteParam(archive, ring.radius);
    WriteParam(archive, ring.sector);
    WriteParam(archive, ring.sector.spread);
    WriteParam(archive, useRing);
    WriteParam(archive, total);
    WriteParam(archive, lifetime);
    WriteParam(archive, velocity);
    WriteParam(archive, velocity.spread);
    WriteParam(archive, startSpeed);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_SplashPtclSys::Read(InArchive& archive, int version)
{
    if (!ReadMediaQuad(archive, area.area) || !ReadParam(archive, ring.point, ParamRead::Raw) ||
        !ReadParam(archive, ring.radius, ParamRead::Raw) ||
        !ReadParam(archive, ring.sector, ParamRead::Raw) ||
        !ReadParam(archive, ring.sector.spread, ParamRead::Raw) ||
        !ReadParam(archive, useRing, ParamRead::Raw) || !ReadParam(archive, total, ParamRead::Raw))
        return false;
    // Records before version 2 hold the older timing block where later ones have lifetime,
    // velocity, spread and speed. The base record follows in both cases.
    if (version < kOwnTimingFrom)
        return ReadLegacyTiming(archive) && ReadBaseRecord(archive);
    return ReadParam(archive, lifetime, ParamRead::Refreshing) &&
           ReadParam(archive, velocity, ParamRead::Raw) &&
           ReadParam(archive, velocity.spread, ParamRead::Raw) &&
           ReadParam(archive, startSpeed, ParamRead::Notifying) && ReadBaseRecord(archive);
}

// The three times are the fade-in, the time shown and the fade-out of either
// the size or the opacity; the other stays whole. Times that add up to nothing
// keep the fades as they are.
bool QVI_SplashPtclSys::ReadLegacyTiming(InArchive& archive)
{
    unsigned int times[3] = {};
    int dropped = 0, fadeOfSize = 0;
    // The value read into dropped is not used, but it has to be consumed to reach the times behind
    // it.
    if (!ReadParam(archive, renderBlock.sizeJitter, ParamRead::Raw) || !archive->ReadInt(dropped) ||
        !archive->ReadUInt(times[0]) || !archive->ReadUInt(times[1]) ||
        !archive->ReadUInt(times[2]) || !archive->ReadInt(fadeOfSize))
        return false;
    // Summed in 64 bits and then limited to the largest unsigned int, so that very long times give
    // the longest lifetime instead of wrapping to a short one.
    const uint64_t whole = uint64_t{times[0]} + times[1] + times[2];
    lifetime.SetValue(static_cast<unsigned int>(
        std::min<uint64_t>(whole, std::numeric_limits<unsigned int>::max())));
    if (whole != 0)
    {
        // Times of 500, 2000 and 500 add up to 3000: the fade-in ends at 16 percent and the
        // fade-out starts at 83. The pair 0 and 100 goes to the property that stays whole.
        const unsigned int in = PercentOf(times[0], whole);
        const unsigned int outStart = PercentOf(uint64_t{times[0]} + times[1], whole);
        if (fadeOfSize != 0)
            renderBlock.SetFades(in, outStart, 0, 100);
        else
            renderBlock.SetFades(0, 100, in, outStart);
    }
    // The older block stores neither of these two values, so they are set here and do not depend
    // on what the object held before.
    velocity.spread.SetValue(kLegacyVelocitySpread);
    startSpeed.SetValue(0);
    return true;
}

void QVI_SplashPtclSys::Attach(QVI_ParticleSystemMech& mech)
{
    const ScreenView* view = AttachWithOneBatch(mech);
    // Without a view the area and the ring keep the values they have.
    if (!view)
        return;
    const float w = view->PictureWidth();
    const float h = view->PictureHeight();
    const D3DXVECTOR3 middle(w / 2, h / 2, 0.0f);
    area.area.SetCentred(w, h, middle);
    area.area.Notify(nullptr);
    ring.point.SetValue(middle);
    // In a view of 800 by 600 the ring sits at (400, 300) with radius 400. The lower limit of 0
    // matters because converting a negative float to an unsigned type is undefined.
    ring.radius.SetValue(static_cast<unsigned int>(std::max(0.0f, w / 2)));
    ring.sector.spread.SetValue(kNewRingSpread);
}

void QVI_SplashPtclSys::Reset()
{
    particles.Clear();
    // The count has to go back together with the particles, as it is what the next burst is
    // measured against.
    emitted = 0;
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_SplashPtclSys::Clone() const
{
    return std::make_unique<QVI_SplashPtclSys>(*this);
}

void QVI_SplashPtclSys::Emit(float)
{
    const int32_t n = BurstBirths(emitted, total.value);
    if (n > 0)
        EmitBatch(n);
}

void QVI_SplashPtclSys::EmitBatch(int32_t n)
{
    // The new particles stay in a list of their own until all are initialised, so the live list
    // does not receive one without a lifetime or velocity.
    QVI_ParticleList born = useRing.value != 0 ? ring.Spawn(n, particles) : area.Spawn(n, particles);
    for (QVI_ParticleList::Holder& particle : born)
        InitParticle(*particle);
    particles.TakeAtBack(born);
}

void QVI_SplashPtclSys::InitParticle(QVI_Particle& particle) const
{
    renderBlock.InitParticle(particle, lifetime.Seconds());
    particle.AddNewRoutine<IPR_Kinematic>();
    // The random vector supplies the direction and the start speed scales it, so a speed of 0
    // leaves the particle standing still.
    particle.velocity = velocity.RandomVector() * startSpeed.Result();
}

void QVI_SprayPtclSys::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_SprayPtclSys", kVersion);
    WriteParam(archive, emission.rate);
    QVI_SplashPtclSys::Write(archive);
}

bool QVI_SprayPtclSys::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, emission.rate, ParamRead::Notifying))
        return false;
    // From version 2 a spray contains a complete splash record with its own header, and that
    // header's version, not the spray's, selects the layout read inside it.
    if (version >= kSprayRecordFrom)
    {
        int splashVersion = 0;
        return archive.ReadRecordHeader(splashVersion) &&
               QVI_SplashPtclSys::Read(archive, splashVersion);
    }
    // Earlier sprays store just the area and the old timing before the base record, so the ring,
    // the choice of source and the total keep their present values.
    return ReadMediaQuad(archive, area.area) && ReadLegacyTiming(archive) &&
           ReadBaseRecord(archive);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_SprayPtclSys::Clone() const
{
    return std::make_unique<QVI_SprayPtclSys>(*this);
}

void QVI_SprayPtclSys::Emit(float dt)
{
    // Neither the total nor the emitted count is consulted, so a spray goes on for as long as its
    // rate and the time line's intensity yield births. The cap is applied after counting.
    EmitBatch(CappedBirths(emission.Count(TimeLineIntensity() * dt)));
}
