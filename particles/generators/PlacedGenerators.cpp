/*
 * Saves, loads and places generators whose sprites belong to a point, a region, a pair of ends or
 * a single rectangle. Each Write puts out its own header and fields and then the whole record of
 * its base; Read gets its version from the caller, takes the fields in the same order and then
 * reads the base record. Attach runs the base's part first, and the point and region generators
 * then fit themselves to the picture unless keepGuid says they are already placed.
 */
#include "particles/generators/PlacedGenerators.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "particles/generators/ParticlesObject.h"
#include "show/view/ScreenView.h"

namespace
{
// The record of the base after a placed generator's own fields (Base names whose Read).
template <class Base>
bool ReadBaseRecord(InArchive& archive, Base& base)
{
    // The base record carries its own version, independent of the derived one, and its fields are
    // not read if its header fails.
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && base.Read(archive, baseVersion);
}
} // namespace

void QN_StaticGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_StaticGenerator", kVersion);
    WriteParam(archive, position);
    QN_TexParticleGenerator::Write(archive);
}

bool QN_StaticGenerator::Read(InArchive& archive, int)
{
    // The order must match Write. Reading stops at the first failure, and whatever was read before
    // it is not rolled back.
    return ReadParam(archive, position, ParamRead::Raw) &&
           ReadBaseRecord<QN_TexParticleGenerator>(archive, *this);
}

void QN_StaticGenerator::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    const ScreenView* view = CurrentViewSlot::Get();
    // Without a view keepGuid stays 0, so a later Attach can still place the generator.
    if (keepGuid != 0 || !view)
        return;
    // A 1280 x 720 picture gives (640, 360, 0).
    position.SetValue(D3DXVECTOR3(view->PictureWidth() / 2.0f, view->PictureHeight() / 2.0f, 0.0f));
    // Marks the position as set, so later calls to Attach leave it alone.
    keepGuid = 1;
}

void QN_ParticleRctRgnGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ParticleRctRgnGenerator", kVersion);
    WriteMediaQuad(archive, region);
    QN_TexParticleGenerator::Write(archive);
}

bool QN_ParticleRctRgnGenerator::Read(InArchive& archive, int)
{
    return ReadMediaQuad(archive, region) &&
           ReadBaseRecord<QN_TexParticleGenerator>(archive, *this);
}

void QN_ParticleRctRgnGenerator::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    if (keepGuid != 0)
        return;
    // An 800 x 600 frame gives a region of that size centred on (400, 300). keepGuid is not
    // changed here, so while it is 0 every Attach fits the region again.
    const LayerFrame& frame = GetCurrentLayerFrame();
    const float width = static_cast<float>(frame.pictureWidth);
    const float height = static_cast<float>(frame.pictureHeight);
    region.SetCentred(width, height, D3DXVECTOR3(width / 2.0f, height / 2.0f, 0.0f));
}

void QN_StringGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_StringGenerator", kVersion);
    WriteParam(archive, start);
    WriteParam(archive, end);
    QN_TexParticleGenerator::Write(archive);
}

bool QN_StringGenerator::Read(InArchive& archive, int)
{
    return ReadParam(archive, start, ParamRead::Raw) && ReadParam(archive, end, ParamRead::Raw) &&
           ReadBaseRecord<QN_TexParticleGenerator>(archive, *this);
}

void QN_SingleRectGN::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_SingleRectGN", kVersion);
    WriteMediaQuad(archive, rectangle);
    QN_StaticGenerator::Write(archive);
}

bool QN_SingleRectGN::Read(InArchive& archive, int version)
{
    if (!ReadMediaQuad(archive, rectangle))
        return false;
    float skipped[2];
    // Version 1 has two more floats between the rectangle and the base record. They are read only
    // to move past them; otherwise the base header would be looked for in the wrong place.
    if (version == 1 && !(archive->ReadFloat(skipped[0]) && archive->ReadFloat(skipped[1])))
        return false;
    return ReadBaseRecord<QN_StaticGenerator>(archive, *this);
}

void QN_SingleRectGN::Attach(QN_ParticlesObj& object)
{
    QN_StaticGenerator::Attach(object);
    // The batch must exist before it can be resized, and needs its buffers before BuildQuad can
    // lock it.
    object.SetBatchCount(1);
    object.ResizeBatch(0, 1);
    BuildQuad(object);
}

void QN_SingleRectGN::BuildQuad(QN_ParticlesObj& object)
{
    // When the lock fails nothing is built and there is nothing to unlock.
    if (!object.LockBatch(0))
        return;
    SpriteQuad quad = BuildQuadFromCorners(rectangle);
    if (horizontalMirror.value != 0)
        MirrorQuadU(quad);
    if (verticalMirror.value != 0)
        MirrorQuadV(quad);
    // Mirroring and colour are applied to the local quad first, because SetQuad copies its
    // vertices into the buffer.
    SetQuadColour(quad, FirstColourVertex());
    object.SetQuad(0, 0, quad);
    object.UnlockBatch(0);
}
