#include "effects/sprites/Flow.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteParticle.h"

#include <cmath>

namespace
{
const qvi_string kFlowName = u"QN_FlowConstructor";
const qvi_string kRainName = u"QN_RainConstructor";

constexpr float kPi = 3.14159265358979f;
constexpr float kWobbleAmplitudeUnit = 3.0f;
constexpr float kWobbleRateUnit = 0.25f;
// Version 2 stored only whether the sprites turn with the flow, 3 the orientation; 4 added the
// edges.
constexpr int kTurnFlagVersion = 2;
constexpr int kOrientationVersion = 3;
constexpr int kEdgesVersion = 4;
// The flow takes part in the time line's timing through bit 0 of its flags.
constexpr int32_t kFlowTimingFlag = 1;

// Rain falls straight down, fast, its streaks turned with the fall.
constexpr unsigned int kRainDirection = 270;
constexpr float kRainSpeed = 2000.0f;
constexpr float kRainScaleMinimum = 0.5f;
constexpr float kRainScaleMaximum = 1.0f;
// A streak's picture stands upright; the fall's turn lays it across, a quarter turn back
// stands it along the fall again.
constexpr float kRainTurn = 3.0f * kPi / 2.0f;
// The rain's frame export takes a new segment after every second frame.
constexpr int kRainExportSegmentFrames = 1;

const bool g_flowRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FlowConstructor>>(
    ClassRegistry::Instance(), kFlowName);
const bool g_rainRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_RainConstructor>>(
    ClassRegistry::Instance(), kRainName);

struct EdgeTests
{
    int32_t edge;
    SpriteEdgeTest::Test outside;
    SpriteEdgeTest::Test crossing;
};

// The edges in the order the flow asks them.
const EdgeTests kEdgeTests[] = {
    {QN_BoundControl::kTop, &SpriteParticle::IsBeyondTop, &SpriteParticle::IsCrossingTop},
    {QN_BoundControl::kBottom, &SpriteParticle::IsBeyondBottom, &SpriteParticle::IsCrossingBottom},
    {QN_BoundControl::kLeft, &SpriteParticle::IsBeyondLeft, &SpriteParticle::IsCrossingLeft},
    {QN_BoundControl::kRight, &SpriteParticle::IsBeyondRight, &SpriteParticle::IsCrossingRight},
};

// A sprite's wobble, in [-1, 1].
float RandomWobble()
{
    return QuorrixRandUnit() * 2.0f - 1.0f;
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& axis, const D3DXMATRIX& rotation)
{
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &axis, &rotation);
    return turned;
}

// A direction vector (x, y, 0, 0) turned; its w stays 0, so the turn's translation is left out.
D3DXVECTOR4 TurnedDirection(float x, float y, const D3DXMATRIX& rotation)
{
    const D3DXVECTOR3 turned = Turned(D3DXVECTOR3(x, y, 0.0f), rotation);
    return D3DXVECTOR4(turned.x, turned.y, turned.z, 0.0f);
}
} // namespace

QN_FlowConstructor::QN_FlowConstructor()
{
    wobbleAmplitude.SetMapping(kWobbleAmplitudeUnit, 0.0f);
    wobbleRate.SetMapping(kWobbleRateUnit, 0.0f);
    timing.flags |= kFlowTimingFlag;
    eventFlag = false;
    BindEdgesAndDirection();
}

QN_FlowConstructor::QN_FlowConstructor(const QN_FlowConstructor& other)
    : QN_ParticleSystemCtrl(other), direction(other.direction),
      wobbleAmplitude(other.wobbleAmplitude), wobbleRate(other.wobbleRate), speed(other.speed),
      orientation(other.orientation), m_edges{other.m_edges[0], other.m_edges[1], other.m_edges[2],
                                              other.m_edges[3]}
{
    BindEdgesAndDirection();
}

void QN_FlowConstructor::BindEdgesAndDirection()
{
    for (const EdgeTests& tests : kEdgeTests)
        m_edges[tests.edge].SetTests(tests.edge, SpriteEdgeTest(tests.outside, this),
                                     SpriteEdgeTest(tests.crossing, this));
    // After the speed: the listener runs at once and takes it.
    m_listeners.BindMember(direction, &QN_FlowConstructor::DirectionChanged);
}

void QN_FlowConstructor::DirectionChanged(unsigned int degrees)
{
    // Taken as a signed whole number: a direction above 360 wraps to the same turn instead of
    // some four billion degrees.
    const auto turn = static_cast<int32_t>(360u - degrees);
    D3DXMatrixRotationZ(&m_directionRotation, static_cast<float>(turn) * kPi / 180.0f);
    m_directionVector = TurnedDirection(speed, 0.0f, m_directionRotation);
    m_normalVector = TurnedDirection(0.0f, 1.0f, m_directionRotation);
}

bool QN_FlowConstructor::IsExportSegmentFull(int) const
{
    return eventFlag;
}

void QN_FlowConstructor::SetUpSprite(SpriteParticle& sprite) const
{
    sprite.UpdateHalfExtents(*this);
    sprite.UpdateColour(*this);
    if (orientation.value == kTurnedWithFlow)
    {
        sprite.xAxis = Turned(D3DXVECTOR3(1.0f, 0.0f, 0.0f), m_directionRotation);
        sprite.yAxis = Turned(D3DXVECTOR3(0.0f, 1.0f, 0.0f), m_directionRotation);
    }
    else if (orientation.value == kUpright)
    {
        sprite.xAxis = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        sprite.yAxis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
}

void QN_FlowConstructor::InitParticle(SpriteParticle& sprite)
{
    sprite.motion[0] = D3DXVECTOR3(1.0f, 1.0f, 0.0f);
    sprite.motion[1] = D3DXVECTOR3(0.0f, 0.0f, RandomWobble());
    sprite.position = RandomPoint();
    SetUpSprite(sprite);
}

void QN_FlowConstructor::UpdateParticle(SpriteParticle& sprite)
{
    const float wobble = sprite.motion[1].z * wobbleAmplitude.Result();
    const float vx =
        (m_normalVector.x * wobble + m_directionVector.x * sprite.motion[0].x) * sprite.sizeFactor;
    const float vy =
        (m_normalVector.y * wobble + m_directionVector.y * sprite.motion[0].y) * sprite.sizeFactor;
    if (sprite.edgeFlag == 0)
    {
        sprite.position.x += Step() * vx;
        sprite.position.y += Step() * vy;
    }
    for (const QN_BoundControl& edge : m_edges)
    {
        if (edge.ApplyBounds(sprite, *this))
            break;
    }
    eventFlag = eventFlag || sprite.edgeFlag != 0;
    if (orientation.value == kMirroredByX)
    {
        sprite.xAxis = D3DXVECTOR3(std::copysign(1.0f, vx), 0.0f, 0.0f);
        sprite.yAxis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    else if (orientation.value == kMirroredByY)
    {
        sprite.xAxis = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        sprite.yAxis = D3DXVECTOR3(0.0f, std::copysign(1.0f, vy), 0.0f);
    }
    // A rate of 0 never changes the wobble (rather than dividing by it).
    const float rate = wobbleRate.Result();
    if (rate > 0.0f && RunningTime() - sprite.edgeWords[0] > 1.0f / rate)
    {
        sprite.edgeWords[0] = RunningTime();
        if (QuorrixRandOdd())
            sprite.motion[1].z = RandomWobble();
    }
    // The edges may have changed the alpha factor.
    sprite.UpdateColour(*this);
}

int32_t QN_FlowConstructor::GetCount() const
{
    if (count.value <= 1)
        return static_cast<int32_t>(count.value);
    const float scaled = timing.Current()->GetIntensity() * static_cast<float>(count.value);
    // Below 0 or past the count (an intensity above 1, or the product rounded up past the
    // largest count) no more than none or the count is drawn.
    if (!(scaled > 0.0f))
        return 0;
    if (!(scaled < static_cast<float>(count.value)))
        return static_cast<int32_t>(count.value);
    return static_cast<int32_t>(static_cast<uint32_t>(scaled));
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_FlowConstructor::Clone() const
{
    return std::make_unique<QN_FlowConstructor>(*this);
}

void QN_FlowConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kFlowName, kVersion);
    WriteParam(archive, direction);
    WriteParam(archive, wobbleAmplitude);
    WriteParam(archive, wobbleRate);
    archive->WriteFloat(speed);
    WriteParam(archive, orientation);
    for (const QN_BoundControl& edge : m_edges)
        edge.Write(archive);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_FlowConstructor::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, direction, ParamRead::Raw) ||
        !ReadParam(archive, wobbleAmplitude, ParamRead::Raw) ||
        !ReadParam(archive, wobbleRate, ParamRead::Raw) || !archive->ReadFloat(speed))
        return false;
    if (version >= kOrientationVersion)
    {
        if (!ReadParam(archive, orientation, ParamRead::Raw))
            return false;
    }
    else if (version == kTurnFlagVersion)
    {
        int turned = 0;
        if (!archive->ReadInt(turned))
            return false;
        orientation.value = turned != 0 ? kTurnedWithFlow : kUpright;
    }
    else
        orientation.value = kUpright;
    if (version >= kEdgesVersion)
    {
        for (QN_BoundControl& edge : m_edges)
        {
            int edgeVersion = 0;
            if (!archive.ReadRecordHeader(edgeVersion) || !edge.Read(archive, edgeVersion))
                return false;
        }
    }
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_BaseSpriteProp::Read(archive, baseVersion);
}

QN_RainConstructor::QN_RainConstructor()
{
    D3DXMatrixRotationZ(&m_rainRotation, kRainTurn);
    // The speed before the direction: the direction's listener takes the speed it finds.
    speed = kRainSpeed;
    direction.SetValue(kRainDirection);
    wobbleAmplitude.SetValue(0);
    scaleMinimum = kRainScaleMinimum;
    scaleMaximum = kRainScaleMaximum;
    orientation.value = kTurnedWithFlow;
}

bool QN_RainConstructor::IsExportSegmentFull(int framesInSegment) const
{
    return framesInSegment > kRainExportSegmentFrames;
}

void QN_RainConstructor::InitParticle(SpriteParticle& sprite)
{
    QN_FlowConstructor::InitParticle(sprite);
    sprite.alphaFactor = QuorrixRandUnit();
    SetUpSprite(sprite);
    if (orientation.value == kTurnedWithFlow)
    {
        sprite.xAxis = Turned(sprite.xAxis, m_rainRotation);
        sprite.yAxis = Turned(sprite.yAxis, m_rainRotation);
    }
}

void QN_RainConstructor::UpdateParticle(SpriteParticle& sprite)
{
    // The edges' fades leave a streak's alpha alone: at every edge it looks fully visible.
    const float kept = sprite.alphaFactor;
    sprite.alphaFactor = 1.0f;
    QN_FlowConstructor::UpdateParticle(sprite);
    const float alpha = kept + Step() * sprite.spin;
    if (alpha < alphaMinimum)
    {
        InitParticle(sprite);
        sprite.alphaFactor = alphaMinimum;
        sprite.spin = -sprite.spin;
    }
    else if (alpha > alphaMaximum)
    {
        sprite.alphaFactor = alphaMaximum;
        sprite.spin = -sprite.spin;
    }
    else
        sprite.alphaFactor = alpha;
    sprite.UpdateColour(*this);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_RainConstructor::Clone() const
{
    return std::make_unique<QN_RainConstructor>(*this);
}

void QN_RainConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kRainName, kVersion);
    QN_FlowConstructor::Write(archive);
}

bool QN_RainConstructor::Read(InArchive& archive, int)
{
    int flowVersion = 0;
    return archive.ReadRecordHeader(flowVersion) && QN_FlowConstructor::Read(archive, flowVersion);
}
