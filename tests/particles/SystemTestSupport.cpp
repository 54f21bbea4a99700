/*
 * Builds the fixtures the particle-system tests share. Two functions write the tails of records,
 * CountingSystem stands in for a real system with predictable births, and the rest script a time
 * line, set up a view and copy vertices out.
 */
#include "tests/particles/SystemTestSupport.h"

#include "document/objects/SceneObject.h"

namespace particle_test
{
namespace
{
// Adds no data of its own, so its Write yields just the record of a default scene object.
class PlainObject : public QN_ABObj_Constructor
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override { return nullptr; }
};
} // namespace

void WriteDefaultBaseRecord(OutArchive& archive)
{
    PlainObject().Write(archive);
}

// Keeps the field order of version 4 and, unlike the tests' hand-made bodies, begins with its own
// header. The version there must stay 4, since the shape count and the speed depend on it.
void WriteLegacyBaseRecord(OutArchive& archive, uint32_t animationSpeed)
{
    archive.WriteRecordHeader(u"QVI_ParticleSystemCtrl", 4);
    archive->WriteInt(0);       // texture links
    archive->WriteInt(0);       // an empty shape list
    archive->WriteWString(u""); // effect link
    archive->WriteInt64(0);
    archive->WriteUInt(animationSpeed);
    archive->WriteUInt(12);
    archive->WriteInt(0xFFFFFF);
    archive->WriteUInt(0);
    for (int i = 0; i < 3; ++i)
        archive->WriteInt(0);
    archive->WriteUInt(100); // speed
    WriteDefaultBaseRecord(archive);
}

void CountingSystem::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    mech.SetBatchCount(1);
}

std::unique_ptr<QVI_ParticleSystemCtrl> CountingSystem::Clone() const
{
    return std::make_unique<CountingSystem>(*this);
}

// Notes the step before the births, so a call that births nothing is still counted.
void CountingSystem::Emit(float dt)
{
    emitSteps.push_back(dt);
    const int32_t births = CappedBirths(birthsPerStep);
    for (int32_t i = 0; i < births; ++i)
    {
        QVI_ParticleList::Holder particle(new QVI_Particle);
        particle->Init(point);
        renderBlock.InitParticle(*particle, lifetime);
        particles.Append(particle);
    }
}

timing_test::ScriptedLine& ScriptLine(QVI_ParticleSystemCtrl& system, int phase, float intensity)
{
    auto line = std::make_unique<timing_test::ScriptedLine>(phase, intensity);
    // Taken before the move, which leaves the pointer null. The reference holds only while the
    // time line lives.
    timing_test::ScriptedLine& scripted = *line;
    system.timing.SetTimeLine(std::move(line));
    return scripted;
}

ScreenView ViewOfPicture(uint32_t width, uint32_t height)
{
    ViewQuadDesc desc;
    desc.quad.SetRect(0, 0, 800, 600);
    desc.pictureWidth = width;
    desc.pictureHeight = height;
    desc.renderTarget = {800, 600};
    desc.backBuffer = {800, 600};
    ScreenView view;
    view.SetViewQuad(desc, static_cast<float>(width), static_cast<float>(height));
    return view;
}

std::vector<DX_V::PCT> BatchVertices(QVI_ParticleSystemMech& mech, int batch)
{
    std::vector<DX_V::PCT> vertices;
    const DX_V::PCT* locked = mech.LockBatch(batch);
    if (!locked)
        return vertices;
    // Copies the full capacity, four vertices a quad, not just the quads in use. It must happen
    // before the unlock; a failed lock gives an empty vector.
    vertices.assign(locked, locked + static_cast<size_t>(mech.QuadCapacity(batch)) * 4);
    mech.UnlockBatch(batch);
    return vertices;
}
} // namespace particle_test
