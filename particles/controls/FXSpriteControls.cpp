/*
 * Gives effect-drawn controls their runtime object and their records and, for the placed kind, a
 * position on the picture. Each class writes its own fields and then its base's record, header
 * included, and Read follows the same order. AcquireResources centres an object once, with
 * keepGuid marking it as placed; the time line getters fall back to fixed values when no line is
 * current.
 */
#include "particles/controls/FXSpriteControls.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "document/resources/LayerFrame.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/EffectSpriteObjects.h"

namespace
{
// The middle of the current layer frame's picture, at z 0.
D3DXVECTOR3 PictureMiddle()
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    // Halved as floats, so an odd size keeps its half pixel: 1281 x 720 gives (640.5, 360).
    return D3DXVECTOR3(static_cast<float>(frame.pictureWidth) / 2.0f,
                       static_cast<float>(frame.pictureHeight) / 2.0f, 0.0f);
}
} // namespace

std::unique_ptr<QVI_RenderObj> QN_BaseFXCtrl::CreateRuntimeObject() const
{
    return std::make_unique<QN_FXObj>(CloneAs<QN_BaseFXCtrl>());
}

void QN_BaseFXCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_BaseFXCtrl", kVersion);
    QN_FXParticleSystemCtrl::Write(archive);
}

bool QN_BaseFXCtrl::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_FXParticleSystemCtrl::Read(archive, baseVersion);
}

QN_StatBaseFXCtrl::QN_StatBaseFXCtrl() : position(PictureMiddle()) {}

void QN_StatBaseFXCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_StatBaseFXCtrl", kVersion);
    WriteParam(archive, position);
    WriteParam(archive, height);
    WriteParam(archive, width);
    QN_BaseFXCtrl::Write(archive);
}

bool QN_StatBaseFXCtrl::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, position, ParamRead::Raw))
        return false;
    // Height comes before width in the record; changing the order here alone would swap the two
    // values.
    if (version >= 2 &&
        (!ReadParam(archive, height, ParamRead::Raw) || !ReadParam(archive, width, ParamRead::Raw)))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_BaseFXCtrl::Read(archive, baseVersion);
}

void QN_StatBaseFXCtrl::AcquireResources()
{
    QN_FXParticleSystemCtrl::AcquireResources();
    if (keepGuid != 0)
        return;
    const D3DXVECTOR3 middle = PictureMiddle();
    position.value.x = middle.x;
    position.value.y = middle.y;
    // Without this mark each later call would move the object back to the middle and lose its
    // place.
    keepGuid = 1;
}

int QN_StatBaseFXCtrl::TimeLinePhase() const
{
    const QVI_Timing* line = timing.Current();
    return line ? line->GetPhase() : kPhaseShown;
}

float QN_StatBaseFXCtrl::TimeLineIntensity() const
{
    const QVI_Timing* line = timing.Current();
    return line ? line->GetIntensity() : 1.0f;
}
