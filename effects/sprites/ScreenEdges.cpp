#include "effects/sprites/ScreenEdges.h"

#include "document/archive/Archive.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/controls/ViewObject.h"
#include "particles/sprites/SpriteParticle.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSecondsPerMillisecond = 0.001f;
constexpr float kMillisecondsPerSecond = 1000.0f;

// The sprite seen across one edge: its coordinate, signed half extent and velocity multiplier
// on the axis that crosses the edge, the rectangle's two sides on that axis, and whether the
// edge is the low side (top or left). Along the edge: the sprite's other coordinate and the
// rectangle's sides on that axis.
struct EdgeAxis
{
    float& position;
    float half;
    float& velocity;
    float low;
    float high;
    bool lowSide;
    float& along;
    float alongLow;
    float alongHigh;
};

EdgeAxis AcrossEdge(int32_t edge, SpriteParticle& sprite, const ViewEdges& view)
{
    if (edge == QN_BoundControl::kTop || edge == QN_BoundControl::kBottom)
        return {sprite.position.y, sprite.halfHeight, sprite.motion[0].y,
                view.top,          view.bottom,       edge == QN_BoundControl::kTop,
                sprite.position.x, view.left,         view.right};
    return {sprite.position.x, sprite.halfWidth, sprite.motion[0].x,
            view.left,         view.right,       edge == QN_BoundControl::kLeft,
            sprite.position.y, view.top,         view.bottom};
}

bool IsWhollyBeyond(const EdgeAxis& axis)
{
    if (axis.lowSide)
        return axis.low > axis.position + std::fabs(axis.half);
    return axis.position - std::fabs(axis.half) > axis.high;
}

// The alpha factor's change per second over a fade of that many milliseconds, as a float
// division: in whole numbers a fade longer than a second would never move.
float FadeRate(unsigned int milliseconds)
{
    return kMillisecondsPerSecond / static_cast<float>(milliseconds);
}
} // namespace

bool SpriteEdgeTest::operator()(const SpriteParticle& sprite) const
{
    return m_test && m_owner && (sprite.*m_test)(*m_owner);
}

QN_BoundControl::QN_BoundControl(const QN_BoundControl& other)
    : QN_IOF_Item(other), edge(other.edge), mode(other.mode), fadeOutTime(other.fadeOutTime),
      fadeInTime(other.fadeInTime), minimumDelay(other.minimumDelay),
      maximumDelay(other.maximumDelay)
{
}

void QN_BoundControl::SetTests(int32_t watchedEdge, SpriteEdgeTest outside, SpriteEdgeTest crossing)
{
    edge = watchedEdge;
    m_outside = outside;
    m_crossing = crossing;
}

bool QN_BoundControl::ApplyBounds(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    // A control no owner has given an edge watches nothing.
    if (edge < kTop || edge > kRight)
        return false;
    if (sprite.edgeIndex == kNoEdge)
        return ApplyToFreeSprite(sprite, owner);
    if (sprite.edgeIndex != edge)
        return false;
    return ApplyToOwnSprite(sprite, owner);
}

bool QN_BoundControl::ApplyToFreeSprite(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    EdgeAxis axis = AcrossEdge(edge, sprite, owner.PixelEdges());
    switch (mode.value)
    {
    case kReflect:
        if (!m_crossing(sprite))
            return false;
        axis.velocity = -axis.velocity;
        sprite.edgeIndex = edge;
        return true;
    case kReflectAfterDelay:
        if (!m_outside(sprite))
            return false;
        axis.velocity = -axis.velocity;
        DrawDelay(sprite, owner);
        sprite.edgeFlag = 1;
        sprite.edgeIndex = edge;
        return true;
    case kRespawn:
        if (!IsWhollyBeyond(axis))
            return false;
        // A sprite still visible fades out first, from the next frame on.
        if (sprite.alphaFactor > 0.0f)
            sprite.edgeIndex = edge;
        else
            Respawn(sprite, owner);
        return true;
    default:
        return false;
    }
}

bool QN_BoundControl::ApplyToOwnSprite(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    EdgeAxis axis = AcrossEdge(edge, sprite, owner.PixelEdges());
    switch (mode.value)
    {
    case kReflect:
        // Inside the rectangle; a sprite larger than it ends on the low side.
        if (axis.position > axis.high - axis.half)
            axis.position = axis.high - axis.half - 1.0f;
        if (axis.position < axis.low + axis.half)
            axis.position = axis.low + axis.half + 1.0f;
        if (!m_crossing(sprite))
            sprite.edgeIndex = kNoEdge;
        return true;
    case kReflectAfterDelay:
        WaitBeyond(sprite, owner);
        return true;
    case kRespawn:
        if (sprite.edgeTiming.respawned != 0)
            ComeBack(sprite, owner);
        else
            FadeOut(sprite, owner);
        return true;
    default:
        return true;
    }
}

void QN_BoundControl::Respawn(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    EdgeAxis axis = AcrossEdge(edge, sprite, owner.PixelEdges());
    axis.position = axis.lowSide ? axis.high + axis.half - 1.0f : axis.low - axis.half + 1.0f;
    axis.along = QuorrixRandUnit() * (axis.alongHigh - axis.alongLow) + axis.alongLow;
    sprite.edgeTiming.respawned = 1;
    sprite.edgeIndex = edge;
}

void QN_BoundControl::FadeOut(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    if (sprite.alphaFactor > 0.0f)
    {
        const float lowered = fadeOutTime.value == 0
                                  ? 0.0f
                                  : sprite.alphaFactor - FadeRate(fadeOutTime.value) * owner.Step();
        sprite.alphaFactor = std::max(lowered, 0.0f);
        return;
    }
    // Gone: the sprite waits out a delay, and the next frame moves it to the opposite side.
    sprite.edgeIndex = kNoEdge;
    DrawDelay(sprite, owner);
    sprite.edgeFlag = 1;
}

void QN_BoundControl::ComeBack(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    sprite.edgeTiming.elapsed += owner.Step();
    if (!(sprite.edgeTiming.elapsed > sprite.edgeTiming.deadline))
        return;
    sprite.edgeFlag = 0;
    if (sprite.alphaFactor < 1.0f)
    {
        const float raised = fadeInTime.value == 0
                                 ? 1.0f
                                 : sprite.alphaFactor + FadeRate(fadeInTime.value) * owner.Step();
        sprite.alphaFactor = std::min(raised, 1.0f);
        return;
    }
    sprite.edgeIndex = kNoEdge;
    sprite.edgeTiming.respawned = 0;
}

void QN_BoundControl::WaitBeyond(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    // Held in the band just beyond the rectangle while it waits.
    EdgeAxis axis = AcrossEdge(edge, sprite, owner.PixelEdges());
    if (axis.position > axis.high + axis.half)
        axis.position = axis.high + axis.half - 1.0f;
    if (axis.position < axis.low - axis.half)
        axis.position = axis.low - axis.half + 1.0f;
    sprite.edgeTiming.elapsed += owner.Step();
    if (!(sprite.edgeTiming.elapsed > sprite.edgeTiming.deadline))
        return;
    sprite.edgeFlag = 0;
    if (!m_outside(sprite))
        sprite.edgeIndex = kNoEdge;
}

void QN_BoundControl::DrawDelay(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const
{
    const float minimum = static_cast<float>(minimumDelay.value) * kSecondsPerMillisecond;
    const float maximum = static_cast<float>(maximumDelay.value) * kSecondsPerMillisecond;
    sprite.edgeTiming.deadline =
        owner.RunningTime() + minimum + QuorrixRandUnit() * (maximum - minimum);
    sprite.edgeTiming.elapsed = owner.RunningTime();
}

void QN_BoundControl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_BoundControl", kVersion);
    WriteParam(archive, mode);
    WriteParam(archive, fadeOutTime);
    WriteParam(archive, fadeInTime);
    WriteParam(archive, minimumDelay);
    WriteParam(archive, maximumDelay);
}

bool QN_BoundControl::Read(InArchive& archive, int)
{
    return ReadParam(archive, mode, ParamRead::Raw) &&
           ReadParam(archive, fadeOutTime, ParamRead::Raw) &&
           ReadParam(archive, fadeInTime, ParamRead::Raw) &&
           ReadParam(archive, minimumDelay, ParamRead::Raw) &&
           ReadParam(archive, maximumDelay, ParamRead::Raw);
}
