/*
 * Keeps a set of wandering particles at a requested count and writes one coloured picture quad for
 * each into a single batch. Attach empties the set and sets up the batch; each Update then steps
 * the picture's frame, moves the existing items, adds or removes items and rewrites the quads,
 * which Draw puts on the layer. The Brownian processes read the region and the scaled parameters
 * through one context of pointers into this object. That context must be bound anew for each copy
 * and must outlive the items.
 */
#include "particles/animations/BrownAnimation.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/animations/FrameAnimation.h"
#include "particles/animations/PictureSprites.h"
#include "particles/generators/ParticlesObject.h"

#include <algorithm>

namespace
{
// Write spells the same name in its record header; the two have to change together.
const bool g_brownRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_BrownAnimation>>(
    ClassRegistry::Instance(), u"QN_BrownAnimation");

// A coordinate drawn uniformly between the low and the high bound.
float RandomBetween(float low, float high)
{
    return QuorrixRandUnit() * (high - low) + low;
}
} // namespace

QN_BrownAnimation::QN_BrownAnimation()
{
    pictureScale.SetMapping(0.01f, 0.0f);
    motionScale.SetMapping(0.04f, 0.0f);
    animationSpeed.SetMapping(0.01f, 0.0f);
    // The offsets keep both times above zero at raw 0: 0.25 seconds between changes of direction
    // and 0.02 seconds to reach a new velocity.
    changePeriod.SetMapping(0.08f, 0.25f);
    steerTime.SetMapping(0.02f, 0.02f);
    BindContext();
}

// Members left out of this list start from their defaults, so a new parameter must be added here
// to reach clones.
QN_BrownAnimation::QN_BrownAnimation(const QN_BrownAnimation& other)
    : QN_ParticleRctRgnGenerator(other), count(other.count), pictureScale(other.pictureScale),
      motionScale(other.motionScale), animationSpeed(other.animationSpeed),
      changePeriod(other.changePeriod), steerTime(other.steerTime)
{
    BindContext();
    for (QN_Particle& item : particles)
    {
        for (auto& process : item.processes)
        {
            // The cast picks out the Brownian processes; other kinds hold no such context and are
            // left alone.
            if (auto* brownian = dynamic_cast<PBrownian*>(process.get()))
                brownian->BindContext(&m_context);
        }
    }
}

void QN_BrownAnimation::BindContext()
{
    // Only addresses are stored, so later changes to the region or the parameters reach the
    // processes without binding again.
    m_context = {&region, &motionScale, &changePeriod, &steerTime};
}

void QN_BrownAnimation::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_BrownAnimation", kVersion);
    WriteParam(archive, count);
    WriteParam(archive, pictureScale);
    WriteParam(archive, motionScale);
    WriteParam(archive, changePeriod);
    WriteParam(archive, steerTime);
    // The animation speed stands after the fields of version 1, so Read can take those alike for
    // both versions and then decide whether to read it.
    WriteParam(archive, animationSpeed);
    QN_ParticleRctRgnGenerator::Write(archive);
}

bool QN_BrownAnimation::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, count, ParamRead::Raw) ||
        !ReadParam(archive, pictureScale, ParamRead::Notifying) ||
        !ReadParam(archive, motionScale, ParamRead::Notifying) ||
        !ReadParam(archive, changePeriod, ParamRead::Notifying) ||
        !ReadParam(archive, steerTime, ParamRead::Notifying))
        return false;
    if (version >= 2 && !ReadParam(archive, animationSpeed, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ParticleRctRgnGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_BrownAnimation::Clone() const
{
    return std::make_unique<QN_BrownAnimation>(*this);
}

void QN_BrownAnimation::Attach(QN_ParticlesObj& object)
{
    QN_ParticleRctRgnGenerator::Attach(object);
    // Items copied from another generator are dropped as well; the next Update places new ones in
    // the region as it is then.
    particles.clear();
    object.SetBatchCount(1);
}

void QN_BrownAnimation::Update(float time, QN_ParticlesObj& object)
{
    AnimateFirstImage(animationSpeed, time, images, false);
    QN_ParticleGenerator::Update(time, object);
    // Items are added after the existing ones have moved, so a new item is first shown exactly
    // where it was placed.
    Populate();
    BuildSprites(object);
}

void QN_BrownAnimation::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    DrawPictureSprites(*this, layer, object);
}

void QN_BrownAnimation::Populate()
{
    // A count from a document may ask for billions; a batch draws no more than this.
    const size_t wanted = std::min<size_t>(count.value, kMaxSpritesPerArray);
    const D3DXVECTOR3& low = region.corners[0].value;
    const D3DXVECTOR3& high = region.corners[MediaQuad::kCornerCount - 1].value;
    while (particles.size() < wanted)
    {
        // Separate statements fix the order of the two random draws; as arguments of one call
        // their order would be unspecified, and the same random sequence could give other places.
        const float y = RandomBetween(low.y, high.y);
        const float x = RandomBetween(low.x, high.x);
        particles.emplace_back(x, y, 0.0f);
        particles.back().AddProcess(std::make_unique<PBrownian>(&m_context));
    }
    // The latest items go first: lowering the count from 5 to 3 keeps the three oldest.
    if (particles.size() > wanted)
        particles.resize(wanted);
}

void QN_BrownAnimation::BuildSprites(QN_ParticlesObj& object)
{
    float width = 0.0f, height = 0.0f;
    if (!FirstImageSize(*this, pictureScale.Result(), width, height))
        return;
    // The batch gets exactly one quad per item, so j below runs from 0 to the last quad and leaves
    // none unwritten.
    object.ResizeBatch(0, static_cast<uint32_t>(particles.size()));
    if (!object.LockBatch(0))
        return;
    const uint32_t colour = FirstColourVertex();
    size_t j = 0;
    for (const QN_Particle& item : particles)
    {
        const D3DXVECTOR3& at = item.position;
        SpriteQuad quad = BuildSpriteQuadCentered(at.x, at.y, at.z, width, height);
        SetQuadColour(quad, colour);
        object.SetQuad(0, j++, quad);
    }
    object.UnlockBatch(0);
}
