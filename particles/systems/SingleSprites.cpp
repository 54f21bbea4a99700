/*
 * Shows one picture as a quad whose corners come straight from a stored rectangle. Attaching
 * writes the corners and texture coordinates to batch 0; after that an update changes the colour
 * and the batch's world transform and leaves the corners alone. Turning the picture is therefore a
 * matter of the batch's frame, not of its vertices. Corners changed later show up only when
 * UpdateSprite is called again.
 */
#include "particles/systems/SingleSprites.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "particles/render/BatchRenderer.h"

namespace
{
const bool g_staticObjectRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_StaticObject>>(
    ClassRegistry::Instance(), u"QVI_StaticObject");

// The order the rectangle's corners take in the quad: top-left, bottom-left,
// top-right, bottom-right in a y-up frame, as every particle quad.
constexpr int kCornerOfVertex[kVerticesPerQuad] = {1, 0, 3, 2};
} // namespace

void QVI_SingleParticle::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_SingleParticle", kVersion);
    WriteMediaQuad(archive, rectangle);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_SingleParticle::Read(InArchive& archive)
{
    return ReadMediaQuad(archive, rectangle) && ReadBaseRecord(archive);
}

void QVI_SingleParticle::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    HoldOneSprite(mech);
    // The qualified name bypasses virtual dispatch, so an override of UpdateSprite in a derived
    // class is not run from here.
    QVI_SingleParticle::UpdateSprite();
}

void QVI_SingleParticle::UpdateSprite()
{
    if (WriteSpriteCorners())
        WriteSpriteTexCoords();
}

bool QVI_SingleParticle::WriteSpriteCorners()
{
    QVI_ParticleSystemMech* mech = Mech();
    DX_V::PCT* quad = mech ? mech->LockBatch(0) : nullptr;
    if (!quad)
        return false;
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
    {
        // For a rectangle from (0, 0) to (200, 100) the vertices become (0, 100), (0, 0), (200,
        // 100) and (200, 0).
        const D3DXVECTOR3& corner = rectangle.corners[kCornerOfVertex[i]].value;
        quad[i].x = corner.x;
        quad[i].y = corner.y;
        quad[i].z = corner.z;
    }
    mech->UnlockBatch(0);
    return true;
}

void QVI_SingleParticle::WriteSpriteTexCoords()
{
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    if (Mech() && texture)
        Mech()->WriteTexCoords(0, *texture);
}

QVI_StaticObject::QVI_StaticObject()
{
    rotationSpeed.SetMapping(kRotationScale, 0.0f);
}

void QVI_StaticObject::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_StaticObject", kVersion);
    WriteParam(archive, rotationSpeed);
    WriteParam(archive, reverse);
    QVI_SingleParticle::Write(archive);
}

bool QVI_StaticObject::Read(InArchive& archive, int)
{
    // The single sprite's record has a header of its own, which must be consumed before the
    // rectangle can be read.
    int version = 0;
    return ReadParam(archive, rotationSpeed, ParamRead::Raw) &&
           ReadParam(archive, reverse, ParamRead::Raw) && archive.ReadRecordHeader(version) &&
           QVI_SingleParticle::Read(archive);
}

void QVI_StaticObject::Update(float time)
{
    renderBlock.TimeStep(time);
    QVI_ParticleSystemMech* mech = Mech();
    if (!mech)
        return;
    // A failed lock skips the colour alone; the turn below still goes on.
    if (DX_V::PCT* quad = mech->LockBatch(0))
    {
        mech->WriteQuadColor(TimeLineIntensity(), quad);
        mech->UnlockBatch(0);
    }
    if (rotationSpeed.value != 0)
    {
        const float step = rotationSpeed.Advance(time);
        angle += reverse.value != 0 ? -step : step;
    }
    else
        angle = 0.0f;
    QN_Frame* frame = mech->BatchFrame(0);
    if (!frame)
        return;
    const D3DXVECTOR3& first = rectangle.corners[0].value;
    const D3DXVECTOR3& last = rectangle.corners[3].value;
    // A rectangle from (0, 0) to (200, 100) turns about (100, 50). The depth can stay 0, because a
    // turn about the z axis is the same whatever the z of its centre.
    const D3DXVECTOR3 middle((first.x + last.x) / 2, (first.y + last.y) / 2, 0.0f);
    D3DXMATRIX turn;
    RotationAboutAxisThroughPoint(&turn, middle, angle, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    frame->UpdateWorld(&turn);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_StaticObject::Clone() const
{
    return std::make_unique<QVI_StaticObject>(*this);
}
