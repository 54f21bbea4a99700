/*
 * Keeps a rectangle as fractions of the current picture and turns them into pixels for drawing,
 * hit areas and random placement. Pixel sides are derived by multiplying and truncating; each
 * side's listener then divides back, so an edit in pixels and a recalculation both end in the
 * fractions. The quad, edge and random-point queries work from the fractions and the picture size,
 * not from the pixel sides. A separate clock turns absolute times into capped, speed-scaled steps,
 * and the record functions store both forms of the rectangle.
 */
#include "particles/controls/ViewObject.h"

#include "document/archive/Archive.h"
#include "document/maths/Random.h"
#include "document/maths/Truncation.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/quads/ScreenQuad.h"

#include <algorithm>
#include <cmath>

namespace
{
float PictureWidth()
{
    return static_cast<float>(GetCurrentLayerFrame().pictureWidth);
}

float PictureHeight()
{
    return static_cast<float>(GetCurrentLayerFrame().pictureHeight);
}

// A side's pixels as a fraction of the picture extent. Without a picture (no layer placed yet)
// there is nothing to divide by: the fraction, the rectangle's authority, stays as it is rather
// than becoming a NaN or an infinity.
void TakeFraction(float& fraction, int pixels, float extent)
{
    if (extent != 0.0f)
        fraction = static_cast<float>(pixels) / extent;
}

void SetSide(MediaParamT<int>& side, float pixels)
{
    side.SetValue(TruncateToInt32(pixels), nullptr);
}

// A random value between the two ends; an end below the start turns the range over.
float RandomBetween(float start, float end)
{
    return QuorrixRandUnit() * (end - start) + start;
}
} // namespace

QN_ViewObjCtrl::QN_ViewObjCtrl()
{
    RegisterEdgeCallbacks();
}

QN_ViewObjCtrl::QN_ViewObjCtrl(const QN_ViewObjCtrl& other)
    : QN_ABObj_Constructor(other), speed(other.speed), viewFlag(other.viewFlag), left(other.left),
      right(other.right), top(other.top), bottom(other.bottom)
{
    // The listeners are bound anew rather than copied, because they must call this object; the
    // fractions are already copied by now, and the pixel sides are computed from them.
    RegisterEdgeCallbacks();
}

void QN_ViewObjCtrl::RegisterEdgeCallbacks()
{
    // Must come before the binding: each listener runs as it is bound and would otherwise
    // overwrite its fraction from a side not yet derived.
    UpdatePixelRect();
    m_listeners.BindMember(pixelRect.left, &QN_ViewObjCtrl::LeftChanged);
    m_listeners.BindMember(pixelRect.right, &QN_ViewObjCtrl::RightChanged);
    m_listeners.BindMember(pixelRect.top, &QN_ViewObjCtrl::TopChanged);
    m_listeners.BindMember(pixelRect.bottom, &QN_ViewObjCtrl::BottomChanged);
}

void QN_ViewObjCtrl::UpdatePixelRect()
{
    const float width = PictureWidth();
    const float height = PictureHeight();
    // With a width of 1023 and left at 0.5, the product 511.5 becomes pixel 511, and LeftChanged
    // then stores 511 / 1023, about 0.4995.
    SetSide(pixelRect.left, width * left);
    SetSide(pixelRect.right, width * right);
    SetSide(pixelRect.top, height * top);
    SetSide(pixelRect.bottom, height * bottom);
}

void QN_ViewObjCtrl::LeftChanged(int pixels)
{
    // Writes the fraction alone and leaves the pixel side untouched, so the notification does not
    // trigger itself again.
    TakeFraction(left, pixels, PictureWidth());
}

void QN_ViewObjCtrl::RightChanged(int pixels)
{
    TakeFraction(right, pixels, PictureWidth());
}

void QN_ViewObjCtrl::TopChanged(int pixels)
{
    TakeFraction(top, pixels, PictureHeight());
}

void QN_ViewObjCtrl::BottomChanged(int pixels)
{
    TakeFraction(bottom, pixels, PictureHeight());
}

void QN_ViewObjCtrl::AdvanceTime(float now)
{
    // The cap applies before the speed: a gap of 0.5 s at speed 100 gives 100 x 0.02 x 0.2 = 0.4.
    // The full time is still remembered, so the excess is dropped, not caught up later.
    m_step = std::min(std::fabs(now - m_lastTime), kMaxStep);
    m_lastTime = now;
    m_step = static_cast<float>(speed.value) * kSpeedUnit * m_step;
    m_runningTime += m_step;
}

void QN_ViewObjCtrl::OnRestart()
{
    m_step = 0.0f;
    m_lastTime = 0.0f;
    m_runningTime = 0.0f;
}

bool QN_ViewObjCtrl::HitTest(float, float)
{
    return false;
}

void QN_ViewObjCtrl::Write(OutArchive& archive) const
{
    // Read takes the fields in this same order, so a change here needs a matching one there and a
    // new version.
    archive.WriteRecordHeader(u"QN_ViewObjCtrl", kVersion);
    WriteMediaRectangle(archive, pixelRect);
    archive->WriteFloat(left);
    archive->WriteFloat(right);
    archive->WriteFloat(top);
    archive->WriteFloat(bottom);
    archive->WriteBool(viewFlag);
    WriteParam(archive, speed);
    QN_ABObj_Constructor::Write(archive);
}

bool QN_ViewObjCtrl::Read(InArchive& archive, int version)
{
    if (!ReadMediaRectangle(archive, pixelRect) || !archive->ReadFloat(left) ||
        !archive->ReadFloat(right) || !archive->ReadFloat(top) || !archive->ReadFloat(bottom) ||
        !archive->ReadBool(viewFlag))
        return false;
    if (version > 1 && !ReadParam(archive, speed, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    // The header must be read first, since it supplies the version that the base's Read is given.
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ABObj_Constructor::Read(archive, baseVersion);
}

void QN_ViewObjCtrl::GetViewQuad(ScreenQuad& quad) const
{
    quad.Reset();
    const float width = PictureWidth();
    const float height = PictureHeight();
    const auto place = [&quad](ScreenQuadCorner corner, float x, float y) {
        quad.vertices[corner].x = x;
        quad.vertices[corner].y = y;
    };
    place(kBottomLeft, width * left, height * bottom);
    place(kTopLeft, width * left, height * top);
    place(kBottomRight, width * right, height * bottom);
    place(kTopRight, width * right, height * top);
}

ViewEdges QN_ViewObjCtrl::PixelEdges() const
{
    const float width = PictureWidth();
    const float height = PictureHeight();
    return {width * left, width * right, height * top, height * bottom};
}

D3DXVECTOR3 QN_ViewObjCtrl::RandomPoint() const
{
    const ViewEdges edges = PixelEdges();
    // Separate statements fix the order of the draws; as constructor arguments their evaluation
    // order would be unspecified.
    const float x = RandomBetween(edges.left, edges.right);
    const float y = RandomBetween(edges.top, edges.bottom);
    return D3DXVECTOR3(x, y, 0.0f);
}

D3DXVECTOR3 QN_ViewObjCtrl::RandomPointInset(const SpriteParticle& sprite) const
{
    const float width = PictureWidth();
    const float height = PictureHeight();
    // For a picture 800 wide, fractions 0 and 1 and a half width of 50, x falls between 50 and
    // 750.
    const float x =
        RandomBetween(width * left + sprite.halfWidth, width * right - sprite.halfWidth);
    const float y =
        RandomBetween(height * top + sprite.halfHeight, height * bottom - sprite.halfHeight);
    return D3DXVECTOR3(x, y, 0.0f);
}
