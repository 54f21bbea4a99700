/*
 * Steps, draws and stores a field of stars seen in perspective. Update takes one step from the
 * flight clock and one from the turn's clock: the first ages the list and sets the births, the
 * second adds to an angle that becomes the batch's world matrix. The vertices are then written
 * afresh from each star's birth point and depth, so the particles hold no projected position.
 * Records of older versions are converted around the read of the base record, and that order
 * matters.
 */
#include "particles/systems/Starfield.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
constexpr float kRotationScale = 0.4f;
constexpr float kFlightScale = 0.01f;
// The version that brought the flight speed of its own, and the first that
// keeps the fades.
constexpr int kFlightSpeedFrom = 2;
constexpr int kOwnFadesFrom = 3;
constexpr unsigned int kPlainAnimationSpeed = 100;

// The string is the one Write puts in the record header; changing either alone would part stored
// records from their reader.
const bool g_starfieldRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_ThroughSpaceCtrl>>(
    ClassRegistry::Instance(), u"QVI_ThroughSpaceCtrl");

// Older records fade the stars in (forwards) or out (backwards) by a tenth of
// their life.
void SetLegacyFades(ParticleRenderBlock& block, bool backwards)
{
    block.SetFades(0, 100, backwards ? 0 : 10, backwards ? 90 : 100);
}

// The star's quad: the corners about its birth point, scaled by 1 / depth about
// the centre. False, and the quad left empty, for a star too near to be seen.
bool WriteStarQuad(DX_V::PCT* quad, const QVI_Particle& star, const D3DXVECTOR3& centre,
                   float halfWidth, float halfHeight)
{
    const D3DXVECTOR3& p = star.position;
    // The negated comparison makes a NaN depth fail as well; isfinite then stops an infinite one.
    if (!(p.z > QVI_ThroughSpaceCtrl::kMinStarDepth) || !std::isfinite(p.z))
    {
        WriteHiddenQuad(quad);
        return false;
    }
    const float scale = 1.0f / p.z;
    const D3DXVECTOR3 corners[kVerticesPerQuad] = {
        {p.x - halfWidth, p.y + halfHeight, p.z},
        {p.x - halfWidth, p.y - halfHeight, p.z},
        {p.x + halfWidth, p.y + halfHeight, p.z},
        {p.x + halfWidth, p.y - halfHeight, p.z},
    };
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
    {
        // At depth 1 the quad lies on its birth point. At 0.5 the scale is 2, so a corner 100
        // right of the centre lands 200 right and the star is twice as large. With a centre of z 0
        // each corner comes out at z 1, up to rounding, whatever the depth.
        const D3DXVECTOR3 projected = centre + (corners[i] - centre) * scale;
        quad[i].x = projected.x;
        quad[i].y = projected.y;
        quad[i].z = projected.z;
    }
    return true;
}
} // namespace

QVI_ThroughSpaceCtrl::QVI_ThroughSpaceCtrl()
{
    rotationSpeed.SetMapping(kRotationScale, 0.0f);
    flightSpeed.SetMapping(kFlightScale, 0.0f);
}

// Read takes the fields in this same order; a field added here needs its place there, behind a
// version test.
void QVI_ThroughSpaceCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ThroughSpaceCtrl", kVersion);
    WriteParam(archive, emitter.rate);
    WriteMediaQuad(archive, emitter.area);
    WriteParam(archive, rotationSpeed);
    WriteParam(archive, reverseRotation);
    WriteParam(archive, centre);
    archive->WriteBool(backwards);
    WriteParam(archive, flightSpeed);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_ThroughSpaceCtrl::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, emitter.rate, ParamRead::Notifying) ||
        !ReadMediaQuad(archive, emitter.area) ||
        !ReadParam(archive, rotationSpeed, ParamRead::Raw) ||
        !ReadParam(archive, reverseRotation, ParamRead::Raw) ||
        !ReadParam(archive, centre, ParamRead::Raw) || !archive->ReadBool(backwards))
        return false;
    if (version >= kFlightSpeedFrom && !ReadParam(archive, flightSpeed, ParamRead::Raw))
        return false;
    // The choice needs backwards, which has been read by now. The base's legacy layout carries no
    // fades that would replace these.
    if (version < kOwnFadesFrom)
        SetLegacyFades(renderBlock, backwards);
    if (!ReadBaseRecord(archive))
        return false;
    // The base record fills animationSpeed, so the hand-over has to wait for it, and the copy is
    // taken before the value is reset.
    if (version < kFlightSpeedFrom)
    {
        // The flight ran on the pictures' animation clock, which now runs plainly.
        flightSpeed.CopyMappingAndClock(renderBlock.animationSpeed);
        renderBlock.animationSpeed.SetValue(kPlainAnimationSpeed);
    }
    return true;
}

void QVI_ThroughSpaceCtrl::Attach(QVI_ParticleSystemMech& mech)
{
    // Null for an object that was read, which then keeps its own area and centre.
    const ScreenView* view = AttachWithOneBatch(mech);
    if (!view)
        return;
    const float w = view->PictureWidth();
    const float h = view->PictureHeight();
    emitter.area.SetCentred(w, h, D3DXVECTOR3(w / 2, h / 2, 0.0f));
    const D3DXVECTOR3& first = emitter.area.corners[0].value;
    const D3DXVECTOR3& last = emitter.area.corners[3].value;
    centre.SetValue(D3DXVECTOR3((first.x + last.x) / 2, (first.y + last.y) / 2, 0.0f));
}

void QVI_ThroughSpaceCtrl::Update(float time)
{
    const float flightStep = flightSpeed.Advance(time);
    float turn = rotationSpeed.Advance(time);
    renderBlock.TimeStep(time);
    particles.Update(flightStep);
    // Births run on flight time like the ageing, so speed leaves the density alone: 10 stars a
    // second living 5 s make 50, and at factor 2 it is 20 a second living 2.5 s, again 50.
    Emit(flightStep);
    if (reverseRotation.value != 0)
        turn = -turn;
    // The sign goes on the step and not on the sum, so a change of direction carries on from the
    // present angle without a jump.
    rotationAngle += turn;
    TurnField(rotationAngle);
    WriteStarQuads();
}

void QVI_ThroughSpaceCtrl::TurnField(float degrees)
{
    QVI_ParticleSystemMech* mech = Mech();
    QN_Frame* frame = mech ? mech->BatchFrame(0) : nullptr;
    if (!frame)
        return;
    D3DXMATRIX turn;
    RotationAboutAxisThroughPoint(&turn, centre.value, degrees, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    frame->UpdateWorld(&turn);
}

void QVI_ThroughSpaceCtrl::WriteStarQuads()
{
    QVI_ParticleSystemMech* mech = Mech();
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    if (!mech || !texture)
        return;
    const auto stars = static_cast<uint32_t>(particles.Size());
    mech->EnsureQuadCapacity(0, stars);
    mech->WriteTexCoords(0, *texture);
    mech->SetCount(0, stars);
    DX_V::PCT* vertices = mech->LockBatch(0);
    if (!vertices)
        return;
    const float size = static_cast<float>(renderBlock.particleSize.value);
    const float halfWidth = size * 0.5f;
    const float halfHeight = size * texture->aspect * 0.5f;
    // The loop is bounded by the count the mech reports as well as by the list, so no write passes
    // the counted quads.
    const uint32_t quads = mech->Count(0);
    uint32_t k = 0;
    for (auto it = particles.begin(); it != particles.end() && k < quads; ++it, ++k)
    {
        DX_V::PCT* quad = vertices + kVerticesPerQuad * k;
        const QVI_Particle* star = it->Get();
        // An empty holder or a star too near still uses up its counted slot; left unwritten, the
        // slot would keep whatever vertices the buffer held.
        if (!star)
            WriteHiddenQuad(quad);
        else if (WriteStarQuad(quad, *star, centre.value, halfWidth, halfHeight))
            mech->WriteQuadColor(star->OpacityFactor(), quad);
    }
    mech->UnlockBatch(0);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_ThroughSpaceCtrl::Clone() const
{
    return std::make_unique<QVI_ThroughSpaceCtrl>(*this);
}

void QVI_ThroughSpaceCtrl::Emit(float dt)
{
    QVI_ParticleList born = emitter.Spawn(CappedBirths(emitter.Count(dt)), particles);
    for (QVI_ParticleList::Holder& star : born)
        InitStar(*star);
    // Far stars come first in the list, so their quads are drawn beneath the near
    // ones.
    if (backwards)
        particles.TakeAtBack(born);
    else
        particles.TakeAtFront(born);
}

void QVI_ThroughSpaceCtrl::InitStar(QVI_Particle& star)
{
    star.AddNewRoutine<IPR_Kinematic>();
    renderBlock.InitParticle(star, kStarLifetime);
    // Life and depth end together: 5 s at 0.2 a second is a depth of 1. A forward star is at 0.5
    // after 2.5 s, while a backward one starts at 0, hidden until it passes kMinStarDepth, and
    // reaches its birth point as its life runs out.
    star.position.z = backwards ? 0.0f : 1.0f;
    star.velocity.z = backwards ? kDepthSpeed : -kDepthSpeed;
}
