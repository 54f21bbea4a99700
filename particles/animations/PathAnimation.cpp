/*
 * Moves one picture back and forth along a line of points and writes its quad into batch 0. Attach
 * restarts the walk; Update steps both clocks, and BuildSprite then hands the path clock's step to
 * MoveAlongPath and makes a quad from the result, which Draw passes to the layer. The walk is a
 * cursor on a point, a distance past it and a direction. The quad also needs the previous position
 * and the heading, so the move must come first.
 */
#include "particles/animations/PathAnimation.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "particles/animations/FrameAnimation.h"
#include "particles/animations/PictureSprites.h"
#include "particles/generators/ParticlesObject.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
const bool g_pathRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_PathAnimtion>>(
    ClassRegistry::Instance(), u"QN_PathAnimtion");

float PointDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = b - a;
    return D3DXVec3Length(&d);
}
} // namespace

void QN_PathGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_PathGenerator", kVersion);
    WritePointList(archive, path.Points());
    QN_TexParticleGenerator::Write(archive);
}

bool QN_PathGenerator::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadPointList(archive, path.Points()) && archive.ReadRecordHeader(baseVersion) &&
           QN_TexParticleGenerator::Read(archive, baseVersion);
}

QN_PathAnimtion::QN_PathAnimtion()
{
    pathSpeed.SetMapping(3.0f, 0.0f);
    animationSpeed.SetMapping(0.01f, 0.0f);
    pictureScale.SetMapping(0.01f, 0.0f);
}

void QN_PathAnimtion::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_PathAnimtion", kVersion);
    WriteParam(archive, pathSpeed);
    WriteParam(archive, pictureScale);
    WriteParam(archive, orientation);
    WriteParam(archive, pathVerticalMirror);
    WriteParam(archive, pathHorizontalMirror);
    WriteParam(archive, animationSpeed);
    QN_PathGenerator::Write(archive);
}

bool QN_PathAnimtion::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, pathSpeed, ParamRead::Raw) ||
        !ReadParam(archive, pictureScale, ParamRead::Notifying) ||
        !ReadParam(archive, orientation, ParamRead::Raw) ||
        !ReadParam(archive, pathVerticalMirror, ParamRead::Raw) ||
        !ReadParam(archive, pathHorizontalMirror, ParamRead::Raw))
        return false;
    // Version 2 added this field at the end, so a version 1 record has the base header here;
    // reading a value would misplace every later read.
    if (version >= 2 && !ReadParam(archive, animationSpeed, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_PathGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_PathAnimtion::Clone() const
{
    return std::make_unique<QN_PathAnimtion>(*this);
}

void QN_PathAnimtion::Attach(QN_ParticlesObj& object)
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (keepGuid == 0 && view)
    {
        // Points already there go first, so that just these two remain: for a 900 x 600 picture,
        // (300, 300) and (600, 300).
        while (path.PointCount() > 0)
            path.RemovePoint(path.PointCount() - 1);
        const float width = view->PictureWidth(), height = view->PictureHeight();
        path.AddPoint(DX_SmartPnt(D3DXVECTOR3(width / 3.0f, height / 2.0f, 0.0f)), nullptr);
        path.AddPoint(DX_SmartPnt(D3DXVECTOR3(2.0f * width / 3.0f, height / 2.0f, 0.0f)), nullptr);
    }
    QN_TexParticleGenerator::Attach(object);
    particles.clear();
    object.SetBatchCount(1);
    m_cursor = 0;
    m_distance = 0.0f;
    m_backwards = false;
}

void QN_PathAnimtion::Update(float time, QN_ParticlesObj& object)
{
    pathSpeed.Advance(time);
    AnimateFirstImage(animationSpeed, time, images, false);
    BuildSprite(object);
}

void QN_PathAnimtion::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    DrawPictureSprites(*this, layer, object);
}

const D3DXVECTOR3& QN_PathAnimtion::PointAt(int32_t index) const
{
    return path.Points()[static_cast<size_t>(index)]->value;
}

float QN_PathAnimtion::SegmentLength() const
{
    return PointDistance(PointAt(m_cursor), PointAt(NextPoint()));
}

float QN_PathAnimtion::PathLength() const
{
    float length = 0.0f;
    for (int32_t i = 1; i < path.PointCount(); ++i)
        length += PointDistance(PointAt(i - 1), PointAt(i));
    return length;
}

// With three points the cursor goes 0, 1, 2, turns, then goes 1, 0 and turns again. Turning on
// arrival keeps NextPoint on the path, given at least two points.
void QN_PathAnimtion::StepCursor(int32_t pointCount)
{
    m_cursor = NextPoint();
    if (m_backwards && m_cursor == 0)
        m_backwards = false;
    else if (!m_backwards && m_cursor == pointCount - 1)
        m_backwards = true;
}

// The direction is checked too, since an end point must face inwards or NextPoint would leave the
// path: cursor 4 with two points left becomes 1, going backwards.
void QN_PathAnimtion::KeepCursorOnPath(int32_t pointCount)
{
    if (m_cursor < 0)
        m_cursor = 0;
    if (m_cursor > pointCount - 1)
        m_cursor = pointCount - 1;
    if (!m_backwards && m_cursor == pointCount - 1)
        m_backwards = true;
    else if (m_backwards && m_cursor == 0)
        m_backwards = false;
}

void QN_PathAnimtion::MoveAlongPath(float distance)
{
    m_previousPosition = m_position;
    const int32_t pointCount = path.PointCount();
    const float pathLength = pointCount < 2 ? 0.0f : PathLength();
    // The negated test also stops a NaN length. Past it at least one segment has a length, which
    // the loop below needs in order to end.
    if (!(pathLength > 0.0f))
        return;
    KeepCursorOnPath(pointCount);
    // The distance counts from the cursor's point, not from the start of the path: with points at
    // x 0, 100 and 150, a first step of 130 ends at cursor 1, distance 30, x 130.
    m_distance += distance;
    // Every round trip ends where it began. Without this a speed of millions would turn at the
    // ends millions of times an update, and where one segment is below the float spacing of
    // the distance the walk would never end.
    const float roundTrip = 2.0f * pathLength;
    if (m_distance > roundTrip)
        m_distance = std::fmod(m_distance, roundTrip);
    // Segments of no length are passed over: the distance is only ever compared with them.
    while (m_distance > SegmentLength())
    {
        m_distance -= SegmentLength();
        StepCursor(pointCount);
    }
    const float length = SegmentLength();
    const D3DXVECTOR3& from = PointAt(m_cursor);
    // The loop can stop on a segment of no length when the distance is 0; its start point is then
    // taken to avoid dividing by zero.
    m_position =
        length > 0.0f ? from + (PointAt(NextPoint()) - from) * (m_distance / length) : from;
    const D3DXVECTOR3 moved = m_position - m_previousPosition;
    // Normalising a move of zero would give a zero heading, and the turned quad would lose its
    // size.
    if (D3DXVec3Length(&moved) > 0.0f)
        D3DXVec3Normalize(&m_heading, &moved);
}

SpriteQuad QN_PathAnimtion::SpriteQuadAt(float width, float height) const
{
    const D3DXVECTOR3& at = m_position;
    SpriteQuad quad;
    if (orientation.value == kAlongTheWay)
    {
        // The heading turned by a quarter: (1, 0) gives (0, -1), so a 64 x 32 sprite gets the
        // sides (64, 0) and (0, -32).
        const D3DXVECTOR3 across(m_heading.y, -m_heading.x, 0.0f);
        quad = BuildSpriteQuad(at, m_heading * width, across * height, 1.0f);
    }
    else
    {
        quad = BuildSpriteQuadCentered(at.x, at.y, at.z, width, height);
    }
    bool mirrorU = pathHorizontalMirror.value != 0;
    bool mirrorV = pathVerticalMirror.value != 0;
    // Standing still counts as not going right and flips as well; together with the horizontal
    // flag the two flips cancel out.
    if (orientation.value == kMirroredUnlessGoingRight && m_previousPosition.x - at.x >= 0.0f)
        mirrorU = !mirrorU;
    if (orientation.value == kMirroredGoingDown && m_previousPosition.y - at.y < 0.0f)
        mirrorV = !mirrorV;
    if (mirrorU)
        MirrorQuadU(quad);
    if (mirrorV)
        MirrorQuadV(quad);
    return quad;
}

void QN_PathAnimtion::BuildSprite(QN_ParticlesObj& object)
{
    object.ResizeBatch(0, 1);
    float width = 0.0f, height = 0.0f;
    // The picture is checked before the lock, so neither failure leaves the batch locked. The walk
    // has not moved yet, so it pauses while no sprite can be built.
    if (!FirstImageSize(*this, pictureScale.Result(), width, height) || !object.LockBatch(0))
        return;
    MoveAlongPath(pathSpeed.Step());
    SpriteQuad quad = SpriteQuadAt(width, height);
    SetQuadColour(quad, FirstColourVertex());
    object.SetQuad(0, 0, quad);
    object.UnlockBatch(0);
}
