#include "effects/sprites/DischargeArcs.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/objects/FileLink.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/quads/BatchLayout.h"

#include <algorithm>

namespace
{
const qvi_string kClassName = u"QN_DischargeFXConstructor";

constexpr unsigned int kDefaultSize = 50;
constexpr int kAdditive = 1;
constexpr uint32_t kDefaultTint = 0xFFFFCC;
constexpr uint32_t kDefaultGlow = 0xFF9900;
constexpr unsigned int kDefaultJitter = 50;
constexpr float kJitterUnit = 0.01f;
constexpr unsigned int kDefaultFlicker = 100;
constexpr float kFlickerUnit = -0.001f;
constexpr float kFlickerLongest = 0.1f;
constexpr unsigned int kDefaultMorph = 50;
constexpr float kMorphUnit = 0.1f;
// An object not yet placed keeps this far inside the view rectangle's corners.
constexpr float kPlacementInset = 100.0f;
// The arc pictures fade out above and below the filament; a segment shows only its band, so
// neighbours join, except at the two ends of the arc, which show the picture's tips.
constexpr float kBandTop = 0.195f;
constexpr float kBandBottom = 0.805f;

const bool g_registered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_DischargeFXConstructor>>(
    ClassRegistry::Instance(), kClassName);

// r x 2j - j: a fresh draw between -j and j.
float Deviation(float jitter)
{
    return QuorrixRandUnit() * 2.0f * jitter - jitter;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &v);
    return unit;
}

template <class T>
T Blend(const T& from, const T& to, float f)
{
    return from + (to - from) * f;
}
} // namespace

QN_DischargeFXConstructor::QN_DischargeFXConstructor()
    : jitter(kDefaultJitter), flickerInterval(kDefaultFlicker), morphSpeed(kDefaultMorph)
{
    effect = QN_HLSLEffectFile(kEffectId, kBuiltInModule);
    size.value = kDefaultSize;
    blendMode.value = kAdditive;
    colour.value = kDefaultTint;
    glowColour.value = kDefaultGlow;
    jitter.SetMapping(kJitterUnit, 0.0f);
    flickerInterval.SetMapping(kFlickerUnit, kFlickerLongest);
    morphSpeed.SetMapping(kMorphUnit, 0.0f);
}

void QN_DischargeFXConstructor::OnRestart()
{
    QN_GlowEffectCtrl::OnRestart();
    pathTime = 0.0f;
}

uint32_t QN_DischargeFXConstructor::SegmentCount() const
{
    // The array never holds more sprites than a batch draws; a path of more would only cost
    // memory and time.
    return std::min<uint32_t>(count.value, kMaxSpritesPerArray);
}

void QN_DischargeFXConstructor::GeneratePath(std::vector<ArcSegment>& path) const
{
    const uint32_t segments = SegmentCount();
    path.assign(segments, ArcSegment{});
    const D3DXVECTOR3 start = startPoint.value;
    const D3DXVECTOR3 end = endPoint.value;
    const D3DXVECTOR3 normal = Normalised(D3DXVECTOR3(end.y - start.y, -(end.x - start.x), 0.0f));
    const float j = jitter.Result();
    D3DXVECTOR3 current = start;
    for (uint32_t i = 0; i < segments; ++i)
    {
        // The remaining distance is shared among the remaining segments; the last one is never
        // turned aside, so the arc ends exactly at the end point.
        const D3DXVECTOR3 toEnd = end - current;
        const float length = D3DXVec3Length(&toEnd) / static_cast<float>(segments - i);
        D3DXVECTOR3 direction = toEnd;
        if (i + 1 != segments)
        {
            const float a = Deviation(j);
            const float b = Deviation(j);
            direction = D3DXVECTOR3(toEnd.x + a * toEnd.y, toEnd.y + b * toEnd.x, 2.0f * toEnd.z);
        }
        ArcSegment& segment = path[i];
        segment.direction = Normalised(direction);
        segment.normal = normal;
        const D3DXVECTOR3 next = current + segment.direction * length;
        segment.centre = (current + next) * 0.5f;
        segment.length = length;
        current = next;
    }
}

void QN_DischargeFXConstructor::InitParticle(SpriteParticle&)
{
    GeneratePath(previousPath);
    GeneratePath(newPath);
}

void QN_DischargeFXConstructor::PrepareFrame()
{
    spriteIndex = 0;
    if (RunningTime() - pathTime > kPathInterval)
    {
        pathTime = RunningTime();
        previousPath = newPath;
        GeneratePath(newPath);
    }
}

void QN_DischargeFXConstructor::UpdateParticle(SpriteParticle& sprite)
{
    const size_t index = static_cast<size_t>(spriteIndex++);
    // A sprite past the paths (the count changed since they were made) is left as it is.
    if (index >= previousPath.size() || index >= newPath.size())
        return;
    // Held to the way between the two paths: the clock may run past the interval in one frame.
    const float f = std::clamp((RunningTime() - pathTime) * morphSpeed.Result(), 0.0f, 1.0f);
    const ArcSegment& from = previousPath[index];
    const ArcSegment& to = newPath[index];
    sprite.position = Blend(from.centre, to.centre, f);
    sprite.xAxis = Blend(from.direction, to.direction, f);
    sprite.yAxis = Blend(from.normal, to.normal, f);
    sprite.halfWidth = Blend(from.length, to.length, f) * 0.5f;
    sprite.halfHeight = static_cast<float>(size.value) * 0.5f;
    sprite.motion[0] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    sprite.motion[1] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    float& lastFlicker = sprite.edgeWords[0];
    if (LastTime() - lastFlicker > flickerInterval.Result())
    {
        lastFlicker = LastTime();
        if (QuorrixRandOdd())
        {
            sprite.horizontalRange[0] = 0.0f;
            sprite.horizontalRange[1] = 0.5f;
        }
        else
        {
            sprite.horizontalRange[0] = 0.5f;
            sprite.horizontalRange[1] = 1.0f;
        }
        if (QuorrixRandOdd())
            std::swap(sprite.horizontalRange[0], sprite.horizontalRange[1]);
    }
    sprite.verticalRange[0] = index == 0 ? 0.0f : kBandTop;
    sprite.verticalRange[1] = index + 1 == SegmentCount() ? 1.0f : kBandBottom;
    sprite.UpdateColour(*this);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_DischargeFXConstructor::Clone() const
{
    return std::make_unique<QN_DischargeFXConstructor>(*this);
}

void QN_DischargeFXConstructor::AcquireResources()
{
    mainImage.SetValueQuietly({kBuiltInModule, style.value != 0 ? kCracklingArcId : kSmoothArcId});
    QN_GlowEffectCtrl::AcquireResources();
    if (keepGuid != 0)
        return;
    const LayerFrame& frame = GetCurrentLayerFrame();
    const float rightEdge = static_cast<float>(frame.pictureWidth) * right;
    const float bottomEdge = static_cast<float>(frame.pictureHeight) * bottom;
    startPoint.value = D3DXVECTOR3(kPlacementInset, kPlacementInset, 0.0f);
    endPoint.value =
        D3DXVECTOR3(rightEdge - kPlacementInset, bottomEdge - kPlacementInset, 0.0f);
    keepGuid = 1;
}

void QN_DischargeFXConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, startPoint);
    WriteParam(archive, endPoint);
    WriteParam(archive, jitter);
    WriteParam(archive, style);
    WriteParam(archive, flickerInterval);
    WriteParam(archive, morphSpeed);
    QN_GlowEffectCtrl::Write(archive);
}

bool QN_DischargeFXConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, startPoint, ParamRead::Raw) &&
           ReadParam(archive, endPoint, ParamRead::Raw) &&
           ReadParam(archive, jitter, ParamRead::Notifying) &&
           ReadParam(archive, style, ParamRead::Raw) &&
           ReadParam(archive, flickerInterval, ParamRead::Notifying) &&
           ReadParam(archive, morphSpeed, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) && QN_GlowEffectCtrl::Read(archive, baseVersion);
}
