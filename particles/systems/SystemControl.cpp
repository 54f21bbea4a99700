/*
 * Carries what the particle systems share: the stored record in its several layouts, the step of
 * clock, list and births, the warm-up and the limit on live particles. A runtime object is built
 * over a clone; Attach gives that clone its mech, after which Update steps the list and builds the
 * vertices of batch 0, and Draw shows them. Without a mech the list still runs, but nothing is
 * built or drawn. Concrete systems supply Emit and ask the helpers here how many births fit.
 */
#include "particles/systems/SystemControl.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// The record versions that first hold the speed, the texture flags and the list form of the shape
// index.
constexpr int kSpeedFrom = 4;
constexpr int kTextureFlagsFrom = 2;
constexpr int kShapeListFrom = 3;
constexpr float kSpeedScale = 0.01f;

// The built-in pictures an older record names by index.
const char16_t* const kLegacyShapes[] = {
    u"Particle shape 1", u"Particle shape 2", u"Particle shape 3",
    u"Sphere",           u"Bubble",           u"Rain dreop",
};

// The legacy shape index: one int32 (versions 1 and 2), or a list of which only
// the first counts (3 and 4). False when the stream fails; a missing index
// leaves index unset.
bool ReadLegacyShapeIndex(InArchive& archive, int version, bool& present, int& index)
{
    present = false;
    if (version < kShapeListFrom)
    {
        present = archive->ReadInt(index);
        return present;
    }
    bool first = true;
    return archive.ReadElements(sizeof(int32_t), [&] {
        int value = 0;
        if (!archive->ReadInt(value))
            return false;
        // Later elements are still read, though dropped, so that the stream stands at the end of
        // the list for the next field. An empty list succeeds with present false.
        if (first)
        {
            index = value;
            present = true;
            first = false;
        }
        return true;
    });
}
} // namespace

QVI_ParticleSystemCtrl::QVI_ParticleSystemCtrl()
{
    speed.SetMapping(kSpeedScale, 0.0f);
}

void QVI_ParticleSystemCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ParticleSystemCtrl", kVersion);
    archive->WriteInt(ParticleRenderBlock::kVersion);
    WriteParam(archive, renderBlock.shapeName);
    renderBlock.Write(archive);
    WriteParam(archive, speed);
    QN_ABObj_Constructor::Write(archive);
}

bool QVI_ParticleSystemCtrl::Read(InArchive& archive, int version)
{
    // kVersion doubles here as the first version with a render block of its own: raising it would
    // send version 5 records down the legacy path.
    if (version >= kVersion)
    {
        int blockVersion = 0;
        if (!archive->ReadInt(blockVersion) ||
            !ReadParam(archive, renderBlock.shapeName, ParamRead::Raw) ||
            !renderBlock.Read(archive, blockVersion))
            return false;
    }
    else if (!ReadLegacyRenderFields(archive, version))
        return false;
    // Records of versions 1 to 3 hold no speed and leave it as it was, by default raw 100, a
    // factor of 1.
    if (version >= kSpeedFrom && !ReadParam(archive, speed, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    if (!archive.ReadRecordHeader(baseVersion))
        return false;
    return QN_ABObj_Constructor::Read(archive, baseVersion);
}

bool QVI_ParticleSystemCtrl::ReadLegacyRenderFields(InArchive& archive, int version)
{
    ParticleRenderBlock& block = renderBlock;
    if (!ReadImageLinks(archive, block.pictures.value.links))
        return false;
    bool present = false;
    int shape = -1;
    if (!ReadLegacyShapeIndex(archive, version, present, shape))
        return false;
    // An index that is missing or out of range leaves the shape name as it was; 3 selects
    // "Sphere".
    if (present && shape >= 0 && shape < static_cast<int>(std::size(kLegacyShapes)))
        block.shapeName.SetValue(kLegacyShapes[shape]);
    if (!ReadFileLink(archive, block.effectLink) ||
        !ReadParam(archive, block.animationSpeed, ParamRead::Raw) ||
        !ReadParam(archive, block.particleSize, ParamRead::Raw) ||
        !ReadParam(archive, block.colour.colour, ParamRead::Raw) ||
        !ReadParam(archive, block.colour.transparency, ParamRead::Notifying))
        return false;
    // A version 1 record ends before the three flags, so it succeeds here without reading further.
    return version < kTextureFlagsFrom ||
           (ReadParam(archive, block.animationMode, ParamRead::Raw) &&
            ReadParam(archive, block.verticalMirror, ParamRead::Raw) &&
            ReadParam(archive, block.horizontalMirror, ParamRead::Raw));
}

bool QVI_ParticleSystemCtrl::ReadBaseRecord(InArchive& archive)
{
    int version = 0;
    return archive.ReadRecordHeader(version) && Read(archive, version);
}

std::unique_ptr<QVI_RenderObj> QVI_ParticleSystemCtrl::CreateRuntimeObject() const
{
    return std::make_unique<QVI_ParticleSystemMech>(Clone());
}

// A copied system starts with its source's mech pointer, so a clone has to be attached before it
// is updated or drawn.
void QVI_ParticleSystemCtrl::Attach(QVI_ParticleSystemMech& mech)
{
    m_mech = &mech;
    renderBlock.Reset();
    renderBlock.LoadResources();
}

void QVI_ParticleSystemCtrl::Update(float time)
{
    StepClockAndList(time);
    if (m_mech)
        renderBlock.BuildVertices(particles, *m_mech, renderBlock.particleSize.value, 0);
}

float QVI_ParticleSystemCtrl::StepClockAndList(float time)
{
    // The speed scales the motion and the births but not the render block's clocks: at raw 200,
    // 0.04 s passes as 0.08 s for the particles while the pictures keep plain time. The list is
    // updated before Emit, so this update does not move the newborns.
    const float step = speed.Advance(time);
    renderBlock.TimeStep(time);
    particles.Update(step);
    Emit(step);
    return step;
}

void QVI_ParticleSystemCtrl::Draw(QN_2D_Light& renderer)
{
    if (m_mech)
        renderBlock.Draw(*m_mech, 0, renderer);
}

void QVI_ParticleSystemCtrl::Reset()
{
    if (timing.value != QVI_SmartTiming::kContinuous)
    {
        particles.Clear();
        return;
    }
    float elapsed = 0.0f;
    size_t particleSteps = 0;
    for (uint32_t steps = 0; steps < kMaxPreWarmSteps; ++steps)
    {
        // The length is asked for again at each step, as the system may answer differently once it
        // holds particles. The default of 5 s takes about 50 steps. The work limit is tested
        // before a step, so the sum can pass it by one step's list.
        const float seconds = GetPreWarmSeconds();
        if (!std::isfinite(seconds) || !(seconds > elapsed) ||
            particleSteps >= kMaxPreWarmParticleSteps)
            return;
        particleSteps += particles.Size();
        // The fixed step goes straight to the list and to Emit, past the speed factor; neither the
        // system's clock nor the render block's advances here.
        particles.Update(kPreWarmStep);
        Emit(kPreWarmStep);
        elapsed += kPreWarmStep;
    }
}

int32_t BirthsThatFit(int32_t due, size_t live)
{
    constexpr size_t kRoom = QVI_ParticleSystemCtrl::kMaxLiveParticles;
    // A full list has to be caught before the subtraction below, which is unsigned and would wrap.
    // With room for 3 and 10 due, 3 are born.
    if (due <= 0 || live >= kRoom)
        return 0;
    return static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(due), kRoom - live));
}

float QVI_ParticleSystemCtrl::TimeLineIntensity() const
{
    const QVI_Timing* line = timing.Current();
    return line ? line->GetIntensity() : 1.0f;
}

bool QVI_ParticleSystemCtrl::TimeLineHidden() const
{
    const QVI_Timing* line = timing.Current();
    return line && line->GetPhase() == kPhaseHidden;
}

int32_t QVI_ParticleSystemCtrl::BurstBirths(int32_t& emitted, unsigned int total) const
{
    if (TimeLineHidden())
        emitted = 0;
    // Due is worked out from the whole total each time, so a birth held back by rounding or lack
    // of room stays due. With a total of 200, intensity 0.5 and 80 emitted, 20 are due; if the
    // intensity falls, due turns negative and nothing is born.
    const double due = static_cast<double>(TimeLineIntensity()) * total - emitted;
    const int32_t n = CappedBirths(WholeParticles(due));
    emitted += n;
    return n;
}

void QVI_ParticleSystemCtrl::AppendStaggered(QVI_ParticleList& born, float dt)
{
    const float n = static_cast<float>(born.Size());
    float i = 0.0f;
    for (QVI_ParticleList::Holder& particle : born)
    {
        // Four newborns in a step of 0.1 s run for 0, 0.025, 0.05 and 0.075 s, which spreads them
        // along their path instead of in a clump. Their routines must be added beforehand. An
        // empty list skips the loop and so the division by n.
        particle->ApplyRoutines(i * dt / n);
        i += 1.0f;
    }
    particles.TakeAtBack(born);
}

void QVI_ParticleSystemCtrl::HoldOneSprite(QVI_ParticleSystemMech& mech)
{
    if (mech.BatchCount() != 1)
        mech.SetBatchCount(1);
    mech.EnsureQuadCapacity(0, 1);
    if (const ImageTextureInfo* texture = renderBlock.FirstTexture())
        mech.WriteTexCoords(0, *texture);
    mech.SetCount(0, 1);
}

const ScreenView* QVI_ParticleSystemCtrl::AttachWithOneBatch(QVI_ParticleSystemMech& mech)
{
    // The qualified call matters: derived systems call this from their own Attach, and a virtual
    // call would come straight back to them.
    QVI_ParticleSystemCtrl::Attach(mech);
    mech.SetBatchCount(1);
    return keepGuid ? nullptr : CurrentViewSlot::Get();
}
