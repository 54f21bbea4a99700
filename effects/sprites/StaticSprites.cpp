/*
 * Places sprites at a fixed spot and, for two of the four classes, bends them on each update to
 * make them sway. InitParticle sets the resting position and axes; the swaying UpdateParticle
 * overrides then recompute the lean from a clock and shift the sprite's centre to match, so they
 * rely on what InitParticle left in the sprite or in the rotation matrix. The flower and discharge
 * classes build on the static object, while grass stands directly on the sprite base. Records nest
 * the same way: each class writes its own header and fields, then its parent's complete record,
 * and Read consumes them in the same order.
 */
#include "effects/sprites/StaticSprites.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/maths/Truncation.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/quads/ScreenQuad.h"

#include <cmath>

namespace
{
// Each name serves twice: Write puts it in the record header, and the reader is registered under
// it below. Changing one would leave records already saved under the old name without a matching
// reader. The names must also stay above the registrations, because objects in one source file are
// initialised in the order they are defined.
const qvi_string kStaticName = u"QN_StatObjConstructor";
const qvi_string kFlowerName = u"QN_FlowerConstructor";
const qvi_string kDischargeName = u"QN_DischargeConstructor";
const qvi_string kGrassName = u"QN_GrassConstructor";

// Version 1 stored the mirrors itself, before the sprite record took them.
constexpr int kOwnMirrorsVersion = 1;
constexpr float kPi = 3.14159265358979f;
// The angle turns counter-clockwise on screen, where y grows downwards.
constexpr float kScreenRadiansPerDegree = -kPi / 180.0f;
// A grass blade's phase is drawn within a quarter turn.
constexpr float kGrassPhaseRange = 1.5707964f;
// The swaying presets let the time line stretch the sway in time (timing mode 2) and fade the
// sprites only in mode 1.
constexpr int32_t kSwayTimingFlag = 1;
constexpr int kSwayTimingMode = 2;
constexpr int kFadingTimingMode = 1;

const bool g_staticRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_StatObjConstructor>>(
    ClassRegistry::Instance(), kStaticName);
const bool g_flowerRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_FlowerConstructor>>(
    ClassRegistry::Instance(), kFlowerName);
const bool g_dischargeRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_DischargeConstructor>>(ClassRegistry::Instance(),
                                                                       kDischargeName);
const bool g_grassRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_GrassConstructor>>(
    ClassRegistry::Instance(), kGrassName);

// Only one bit is added, so flags set by the base constructor survive.
void PresetSwayTiming(QVI_SmartTiming& timing)
{
    timing.flags |= kSwayTimingFlag;
    timing.timeMode.value = kSwayTimingMode;
}

// The lean of a swaying blade or flower: the cotangent of 90 degrees less the sway in degrees,
// so a sway of 0 stands upright.
float LeanOfSway(float sway, float amplitude)
{
    // The expression reduces to 90 - sway * amplitude, and the cotangent of that is the tangent of
    // the sway angle. With sway 1 and amplitude 1.5 it gives 88.5 degrees and a lean of about
    // 0.026, a sideways shift per unit of height. A product near 90 degrees would make the lean
    // grow without limit.
    const float degrees = 180.0f - (sway * amplitude + 90.0f);
    return 1.0f / std::tan(degrees * 2.0f * kPi / 360.0f);
}

uint32_t FadeInFadingModeOnly(const QN_BaseSpriteProp& control, uint32_t argb)
{
    if (control.timing.timeMode.value != kFadingTimingMode)
        return argb;
    // The qualified name bypasses virtual dispatch. A plain call would land in the override that
    // called this helper and recurse without end.
    return control.QN_BaseSpriteProp::ApplyTimeLineAlpha(argb);
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& axis, const D3DXMATRIX& rotation)
{
    // Transforming as a normal leaves out the matrix's translation row, so a direction stays a
    // direction.
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &axis, &rotation);
    return turned;
}
} // namespace

QN_StatObjConstructor::QN_StatObjConstructor()
{
    // A default-constructed D3DXMATRIX holds undefined values; identity means no turn until
    // InitParticle computes the real one.
    D3DXMatrixIdentity(&rotation);
}

std::unique_ptr<QVI_RenderObj> QN_StatObjConstructor::CreateRuntimeObject() const
{
    // The operation is const: the clone the runtime object owns takes the centre.
    std::unique_ptr<QN_StatObjConstructor> clone = CloneAs<QN_StatObjConstructor>();
    if (clone->keepGuid == 0)
    {
        const LayerFrame& frame = GetCurrentLayerFrame();
        clone->bounds.firstExtra.value = frame.pictureWidth / 2;
        clone->bounds.secondExtra.value = frame.pictureHeight / 2;
        clone->keepGuid = 1;
    }
    clone->LoadTextures();
    return std::make_unique<QN_SpriteArrayObj>(std::move(clone));
}

void QN_StatObjConstructor::GetViewQuad(ScreenQuad& quad) const
{
    // Only x and y of the corners are filled in below, so everything else in the quad comes from
    // this reset.
    quad.Reset();
    const auto place = [&quad](ScreenQuadCorner corner, int x, int y) {
        quad.vertices[corner].x = static_cast<float>(x);
        quad.vertices[corner].y = static_cast<float>(y);
    };
    place(kBottomLeft, bounds.left.value, bounds.bottom.value);
    place(kTopLeft, bounds.left.value, bounds.top.value);
    place(kBottomRight, bounds.right.value, bounds.bottom.value);
    place(kTopRight, bounds.right.value, bounds.top.value);
}

bool QN_StatObjConstructor::HitTest(float x, float y)
{
    return bounds.HitTest(x, y);
}

bool QN_StatObjConstructor::IsExportSegmentFull(int) const
{
    return false;
}

void QN_StatObjConstructor::InitParticle(SpriteParticle& sprite)
{
    const float x = static_cast<float>(bounds.firstExtra.value);
    const float y = static_cast<float>(bounds.secondExtra.value);
    sprite.position.x = x;
    sprite.position.y = y;
    // The half extents must be current before the box is computed from them further down.
    sprite.UpdateHalfExtents(*this);
    sprite.UpdateColour(*this);
    D3DXMatrixRotationZ(&rotation, static_cast<float>(angle.value) * kScreenRadiansPerDegree);
    sprite.xAxis = Turned(D3DXVECTOR3(1.0f, 0.0f, 0.0f), rotation);
    sprite.yAxis = Turned(D3DXVECTOR3(0.0f, 1.0f, 0.0f), rotation);
    // The half width and half height of the upright box around the turned sprite. At 90 degrees
    // the x axis becomes (0, -1) and the y axis (1, 0), so reachX is the half height and reachY
    // the half width. The absolute values keep the box valid for any quadrant and for negative
    // extents.
    const float reachX =
        std::fabs(sprite.halfWidth * sprite.xAxis.x) + std::fabs(sprite.halfHeight * sprite.yAxis.x);
    const float reachY =
        std::fabs(sprite.halfHeight * sprite.yAxis.y) + std::fabs(sprite.halfWidth * sprite.xAxis.y);
    // The box is stored in whole pixels: centre 100 with a reach of 50.5 gives left 49 and right
    // 150. It is refreshed only here, so a later change of angle or size shows in hit tests after
    // the next InitParticle.
    StoreQuietlyWithUndo(bounds.left, TruncateToInt32(x - reachX));
    StoreQuietlyWithUndo(bounds.right, TruncateToInt32(x + reachX));
    StoreQuietlyWithUndo(bounds.top, TruncateToInt32(y - reachY));
    StoreQuietlyWithUndo(bounds.bottom, TruncateToInt32(y + reachY));
}

void QN_StatObjConstructor::UpdateParticle(SpriteParticle&) {}

std::unique_ptr<QN_ParticleSystemCtrl> QN_StatObjConstructor::Clone() const
{
    // Every derived class overrides this with its own type; one that inherited it would be cloned
    // as a plain static object and lose its behaviour.
    return std::make_unique<QN_StatObjConstructor>(*this);
}

void QN_StatObjConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kStaticName, kVersion);
    WriteMediaRectangle(archive, bounds);
    WriteParam(archive, angle);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_StatObjConstructor::Read(InArchive& archive, int version)
{
    if (!ReadMediaRectangle(archive, bounds) || !ReadParam(archive, angle, ParamRead::Raw))
        return false;
    // Version 1 has two more values between the angle and the base record. They must be consumed
    // here, or the header read below would start in the wrong place.
    if (version == kOwnMirrorsVersion &&
        (!ReadParam(archive, mirrorHorizontally, ParamRead::Raw) ||
         !ReadParam(archive, mirrorVertically, ParamRead::Raw)))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_BaseSpriteProp::Read(archive, baseVersion);
}

QN_FlowerConstructor::QN_FlowerConstructor()
{
    PresetSwayTiming(timing);
}

void QN_FlowerConstructor::UpdateParticle(SpriteParticle& sprite)
{
    const float phase = sprite.motion[1].y;
    // The sine takes radians, so one full sway lasts 2 pi units of the clock's total.
    const float lean = LeanOfSway(std::sin(spriteSpeed.Total() + phase), swayAmplitude);
    sprite.yAxis = Turned(D3DXVECTOR3(lean, 1.0f, 0.0f), rotation);
    // The base stays where it is while the top leans.
    const float x = static_cast<float>(bounds.firstExtra.value);
    const float y = static_cast<float>(bounds.secondExtra.value);
    // The leaned y axis equals the upright one plus lean times the x axis. Moving the centre back
    // by halfHeight * lean along the x axis cancels that addition at the base, at any rotation.
    // The shift starts from the stored centre each time, so it does not accumulate.
    sprite.position.x = x - sprite.xAxis.x * sprite.halfHeight * lean;
    sprite.position.y = y - sprite.xAxis.y * sprite.halfHeight * lean;
}

uint32_t QN_FlowerConstructor::ApplyTimeLineAlpha(uint32_t argb) const
{
    return FadeInFadingModeOnly(*this, argb);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_FlowerConstructor::Clone() const
{
    return std::make_unique<QN_FlowerConstructor>(*this);
}

void QN_FlowerConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kFlowerName, kVersion);
    archive->WriteFloat(swayAmplitude);
    QN_StatObjConstructor::Write(archive);
}

bool QN_FlowerConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The nested header's version is passed on because the static record's layout depends on it;
    // the flower's own version is ignored.
    return archive->ReadFloat(swayAmplitude) && archive.ReadRecordHeader(baseVersion) &&
           QN_StatObjConstructor::Read(archive, baseVersion);
}

uint32_t QN_DischargeConstructor::NextFrame(uint32_t index) const
{
    // With fewer than two frames there is no other frame to choose.
    if (frameCount < 2)
        return 0;
    uint32_t next = index;
    // Starting at the current index forces at least one draw, and repeats are redrawn. With two
    // frames and index 0, even draws are rejected until an odd one gives frame 1. The check above
    // is essential: a single frame at index 0 would loop forever, and zero frames would divide by
    // zero.
    while (next == index)
        next = static_cast<uint32_t>(QuorrixRand()) % frameCount;
    return next;
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_DischargeConstructor::Clone() const
{
    return std::make_unique<QN_DischargeConstructor>(*this);
}

void QN_DischargeConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kDischargeName, kVersion);
    // The qualified call writes the parent's record with its own header; an unqualified one would
    // call this method again.
    QN_StatObjConstructor::Write(archive);
}

bool QN_DischargeConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_StatObjConstructor::Read(archive, baseVersion);
}

QN_GrassConstructor::QN_GrassConstructor()
{
    PresetSwayTiming(timing);
}

void QN_GrassConstructor::InitParticle(SpriteParticle& sprite)
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    const float width = static_cast<float>(frame.pictureWidth);
    // The edges are fractions of the picture: a width of 800 with left 0.25 and right 0.75 puts
    // blades between x 200 and 600.
    const float leftEdge = width * left;
    const float rightEdge = width * right;
    const float bottomEdge = static_cast<float>(frame.pictureHeight) * bottom;
    sprite.position.x = QuorrixRandUnit() * (rightEdge - leftEdge) + leftEdge;
    // UpdateParticle overwrites position.x with the leaning centre, so the base's x is kept
    // separately here.
    sprite.motion[1].z = sprite.position.x;
    sprite.position.y = bottomEdge - sprite.halfHeight;
    sprite.motion[1].y = QuorrixRandUnit() * kGrassPhaseRange;
    sprite.xAxis = D3DXVECTOR3(QuorrixRandOdd() ? -1.0f : 1.0f, 0.0f, 0.0f);
}

void QN_GrassConstructor::UpdateParticle(SpriteParticle& sprite)
{
    const float width = static_cast<float>(GetCurrentLayerFrame().pictureWidth);
    // Blades further across the picture lag behind: a wave of one picture width. Without a
    // picture there is nothing to cross, and the blades sway together.
    const float across = width > 0.0f ? sprite.position.x / width * 2.0f * kPi : 0.0f;
    const float lean = LeanOfSway(std::sin(RunningTime() + sprite.motion[1].y + across),
                                  swayAmplitude);
    sprite.yAxis = D3DXVECTOR3(lean, 1.0f, 0.0f);
    // The y axis is set without regard to the mirrored x axis, so the same shift holds the base of
    // both kinds of blade.
    sprite.position.x = sprite.motion[1].z - sprite.halfHeight * lean;
}

uint32_t QN_GrassConstructor::ApplyTimeLineAlpha(uint32_t argb) const
{
    return FadeInFadingModeOnly(*this, argb);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_GrassConstructor::Clone() const
{
    return std::make_unique<QN_GrassConstructor>(*this);
}

void QN_GrassConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kGrassName, kVersion);
    archive->WriteFloat(swayAmplitude);
    QN_BaseSpriteProp::Write(archive);
}

bool QN_GrassConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return archive->ReadFloat(swayAmplitude) && archive.ReadRecordHeader(baseVersion) &&
           QN_BaseSpriteProp::Read(archive, baseVersion);
}
