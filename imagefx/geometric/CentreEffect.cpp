/*
 * Keeps an effect's centre point, stores it ahead of the base record and gives it out as fractions
 * of the target or the picture. Attach gives a new effect its centre, so the fractions are
 * meaningful after it has run.
 */
#include "imagefx/geometric/CentreEffect.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "show/view/PictureRect.h"
#include "show/view/ScreenView.h"

namespace
{
const qvi_string kClassName = u"QN_CentralBased";
} // namespace

void QN_CentralBased::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteCentre(archive);
    QN_FX_Constructor::Write(archive);
}

void QN_CentralBased::WriteCentre(OutArchive& archive) const
{
    WriteParam(archive, centre);
}

bool QN_CentralBased::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, centre, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_FX_Constructor::Read(archive, baseVersion);
}

void QN_CentralBased::Attach(TextureHolder& mask)
{
    // Once the byte is 1, later attaches leave the centre alone, even when the picture's size has
    // changed. A new effect on an 800 x 600 picture gets (400, 300, 0).
    if (keepGuid == 0)
    {
        const LayerFrame& frame = GetCurrentLayerFrame();
        centre.value = D3DXVECTOR3(static_cast<float>(frame.pictureWidth) * 0.5f,
                                   static_cast<float>(frame.pictureHeight) * 0.5f, 0.0f);
        keepGuid = 1;
        centre.Notify(nullptr);
    }
    QN_FX_Constructor::Attach(mask);
}

std::array<float, 2> QN_CentralBased::CentreOnTarget() const
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return {0.0f, 0.0f};
    // A centre x of 400 on a target 1600 wide gives 0.25.
    return {SafeRatio(centre.value.x, view->TargetWidth()),
            SafeRatio(centre.value.y, view->TargetHeight())};
}

std::array<float, 2> QN_CentralBased::CentreOnPicture() const
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    return {SafeRatio(centre.value.x, static_cast<float>(frame.pictureWidth)),
            SafeRatio(centre.value.y, static_cast<float>(frame.pictureHeight))};
}
