/*
 * Adds a second particle population, the trails, to the random walk of the base class. In each
 * Update the fireflies move first, then the tracer spawns trail particles around their new
 * positions, ages all trails and has their quads built into a separate batch; Draw later submits
 * both batches. The tracer owns its list, birth counter and render block, and shares only the
 * walk's time step and the fireflies' particle size. Reading also converts older records, in which
 * both populations drew from one render block.
 */
#include "particles/systems/Firefly.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"

#include <vector>

namespace
{
constexpr float kPercent = 0.01f;
constexpr float kSpreadScale = 0.02f;
constexpr float kSpreadOffset = -1.0f;
constexpr float kGravityScale = 5.0f;
// The first block version with a render block of its own, and the first that
// keeps its fades; the only one with the trail size among its fields.
constexpr int kOwnRenderBlockFrom = 2;
constexpr int kOwnFadesFrom = 3;
constexpr int kTrailSizeVersion = 1;
// The first firefly version whose trails have their own pictures.
constexpr int kOwnPicturesFrom = 2;

const bool g_fireflyRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_Firefly>>(
    ClassRegistry::Instance(), u"QVI_Firefly");

// Older blocks faded their trails in over a tenth of their life and kept no
// other fades.
void SetLegacyFades(ParticleRenderBlock& block)
{
    block.SetFades(0, 0, 10, 0);
}
} // namespace

QVI_ParticleTracer::QVI_ParticleTracer()
{
    // A raw lifetime of 150 is 1.5 seconds. A raw spread of 0, 50 or 100 gives a k of -1, 0 or 1,
    // so the raw middle value is the one that keeps trails still.
    trailLifetime.SetMapping(kPercent, 0.0f);
    circleScale.SetMapping(kPercent, 0.0f);
    spread.SetMapping(kSpreadScale, kSpreadOffset);
    gravity.SetMapping(kGravityScale, 0.0f);
}

bool QVI_ParticleTracer::Read(InArchive& archive)
{
    // The block opens with a bare version number, not with a record header as the systems do.
    int version = 0;
    if (!archive->ReadInt(version))
        return false;
    if (version >= kOwnRenderBlockFrom)
    {
        // The shape name stands between the block's version and its body, outside the block's own
        // Read, so it has to be read here.
        int blockVersion = 0;
        if (!archive->ReadInt(blockVersion) ||
            !ReadParam(archive, renderBlock.shapeName, ParamRead::Raw) ||
            !renderBlock.Read(archive, blockVersion))
            return false;
    }
    if (!ReadParam(archive, emission.rate, ParamRead::Notifying) ||
        !ReadParam(archive, trailLifetime, ParamRead::Notifying))
        return false;
    // In version 1 the size sits between the lifetime and the circle scale; reading it anywhere
    // else would shift every later field.
    if (version == kTrailSizeVersion &&
        !ReadParam(archive, renderBlock.particleSize, ParamRead::Raw))
        return false;
    if (!ReadParam(archive, circleScale, ParamRead::Notifying) ||
        !ReadParam(archive, spread, ParamRead::Notifying) ||
        !ReadParam(archive, gravityReverse, ParamRead::Raw))
        return false;
    // Comes after the render block has been read, so for version 2 these fades replace whatever
    // that block held.
    if (version < kOwnFadesFrom)
        SetLegacyFades(renderBlock);
    return true;
}

void QVI_ParticleTracer::Write(OutArchive& archive) const
{
    // Two versions in a row: the tracer's, then the render block's, matching the order in Read.
    archive->WriteInt(kVersion);
    archive->WriteInt(ParticleRenderBlock::kVersion);
    WriteParam(archive, renderBlock.shapeName);
    renderBlock.Write(archive);
    WriteParam(archive, emission.rate);
    WriteParam(archive, trailLifetime);
    WriteParam(archive, circleScale);
    WriteParam(archive, spread);
    WriteParam(archive, gravityReverse);
}

void QVI_ParticleTracer::EmitTrails(float size, float dt, const QVI_ParticleList& fireflies)
{
    // This also guards InitTrailParticle, which divides by the lifetime. With a lifetime of 0
    // nothing new is born, but live trails below still move and run out.
    if (trailLifetime.Result() > 0.0f)
    {
        for (const QVI_ParticleList::Holder& firefly : fireflies)
        {
            if (!firefly)
                continue;
            // The one circle is moved to each firefly in turn. With particle size 20, scale 0.5
            // and a firefly size factor of 0.8 its size is 8.
            spawnCircle.point.SetValue(firefly->position);
            spawnCircle.size = circleScale.Result() * size * firefly->SizeFactor();
            // The shared counter advances by dt once per firefly, which makes the rate a rate per
            // firefly. The births are cut to the room left in the list, so when it fills up,
            // fireflies later in the list go short.
            QVI_ParticleList born =
                spawnCircle.Spawn(BirthsThatFit(emission.Count(dt), trails.Size()), trails);
            for (QVI_ParticleList::Holder& trail : born)
                InitTrailParticle(*trail, spawnCircle.point.value, size);
            // Must happen before the next firefly's turn, because the room left is worked out from
            // the list's size.
            trails.TakeAtBack(born);
        }
    }
    // Runs after the births, so newborn trails take this step too.
    trails.Update(dt);
}

// Needs a lifetime above 0. The source is the firefly's position at the birth; the trail does not
// follow the firefly afterwards.
void QVI_ParticleTracer::InitTrailParticle(QVI_Particle& particle, const D3DXVECTOR3& source,
                                           float spreadLength) const
{
    particle.AddNewRoutine<IPR_Kinematic>();
    const float lifetime = trailLifetime.Result();
    renderBlock.InitParticle(particle, lifetime);
    const float k = spread.Result();
    if (k > 0.0f)
    {
        // Outward drift takes a fresh random direction, whatever the birth offset. A draw of 0.8
        // with spreadLength 20, k 0.5 and a lifetime of 2 seconds gives 4 units a second, or 8
        // units over the life.
        D3DXVECTOR3 outward;
        RandomDirectionZ(&outward, QuorrixRandUnit() * spreadLength, 0.0f, 360.0f);
        particle.velocity = outward * (k / lifetime);
    }
    else
        particle.velocity = (particle.position - source) * (k / lifetime);
    const float fall = gravityReverse.value != 0 ? -gravity.Result() : gravity.Result();
    particle.acceleration = D3DXVECTOR3(0.0f, fall, 0.0f);
    // Starts transparent, so the particle does not flash up before the fades have set its opacity.
    particle.OpacityFactor() = 0.0f;
}

void QVI_Firefly::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_Firefly", kVersion);
    tracer.Write(archive);
    QVI_BrownAnimation::Write(archive);
}

bool QVI_Firefly::Read(InArchive& archive, int version)
{
    int baseVersion = 0;
    if (!tracer.Read(archive) || !archive.ReadRecordHeader(baseVersion) ||
        !QVI_BrownAnimation::Read(archive, baseVersion))
        return false;
    // Waits until both parts are read, since it copies from the base's render block into the
    // tracer's. The version tested is the firefly's own, not the tracer's.
    if (version < kOwnPicturesFrom)
        SplitLegacyPictures();
    return true;
}

void QVI_Firefly::SplitLegacyPictures()
{
    ParticleRenderBlock& trails = tracer.renderBlock;
    // A reference into the fireflies' block: the trails must take the front picture before the
    // list is cut down. Pictures a, b, c end as a for the trails and b for the fireflies.
    std::vector<QN_ImageFileLink>& pictures = renderBlock.pictures.value.links;
    trails.pictures.value.links.clear();
    if (!pictures.empty())
        trails.pictures.value.links.push_back(pictures.front());
    // The fireflies keep the second picture alone. With a single picture both
    // blocks draw it: dropping it would leave the fireflies without one.
    if (pictures.size() > 1)
        pictures = {pictures[1]};
    trails.effectLink = renderBlock.effectLink;
    trails.colour.colour.value = renderBlock.colour.colour.value;
    // The mapping is copied with the raw value, because the same raw number under another scale
    // and offset would be a different opacity.
    UINTSclaleTo<unsigned char>& opacity = trails.colour.transparency;
    opacity.value = renderBlock.colour.transparency.value;
    opacity.SetMapping(renderBlock.colour.transparency.Scale(),
                       renderBlock.colour.transparency.Offset());
}

void QVI_Firefly::Attach(QVI_ParticleSystemMech& mech)
{
    // Calls the root class directly and passes over the Brownian attach, which would set up a
    // single batch.
    QVI_ParticleSystemCtrl::Attach(mech);
    tracer.renderBlock.Reset();
    tracer.renderBlock.LoadResources();
    mech.SetBatchCount(2);
    PlaceAndPopulate();
}

void QVI_Firefly::Update(float time)
{
    renderBlock.TimeStep(time);
    // The clock is advanced once and its step reused for the trails, so changing the clock speed
    // slows or quickens walk and trails together.
    const float step = clockSpeed.Advance(time);
    particles.Update(step);
    QVI_ParticleSystemMech* mech = Mech();
    if (mech)
        renderBlock.BuildVertices(particles, *mech, renderBlock.particleSize.value, kFireflyBatch);
    // Stands outside the check for the mech: without one the trails still live on, and only the
    // quads are left out.
    tracer.EmitTrails(static_cast<float>(renderBlock.particleSize.value), step, particles);
    if (mech)
        tracer.renderBlock.BuildVertices(tracer.trails, *mech,
                                         tracer.renderBlock.particleSize.value, kTrailBatch);
}

void QVI_Firefly::Draw(QN_2D_Light& renderer)
{
    QVI_ParticleSystemMech* mech = Mech();
    if (!mech)
        return;
    tracer.renderBlock.Draw(*mech, kTrailBatch, renderer);
    renderBlock.Draw(*mech, kFireflyBatch, renderer);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_Firefly::Clone() const
{
    // Without this override a clone would be a plain Brownian system and lose its tracer.
    return std::make_unique<QVI_Firefly>(*this);
}
