/*
 * Stores a rectangle and two flags for a background copy and turns them into an offset measured in
 * picture sizes. Offset reads the rectangle's two extra values as distances in the picture's own
 * units and adds a whole picture for each flag that is set. Loading and saving share one field
 * order, with the vertical flag ahead of the horizontal one.
 */
#include "imagefx/pattern/BackgroundCopy.h"

#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"

namespace
{
const qvi_string kClassName = u"QN_BackgroundCopy";

const bool g_copyRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_BackgroundCopy>>(
    ClassRegistry::Instance(), kClassName);

float FlagStep(const MediaParamT<int>& flag)
{
    return flag.value != 0 ? 1.0f : 0.0f;
}
} // namespace

QN_BackgroundCopy::QN_BackgroundCopy()
{
    UseBuiltInEffect(kBuiltInEffectId);
}

void QN_BackgroundCopy::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteMediaRectangle(archive, rectangle);
    WriteParam(archive, verticalFlag);
    WriteParam(archive, horizontalFlag);
    QN_FX_Constructor::Write(archive);
}

bool QN_BackgroundCopy::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadMediaRectangle(archive, rectangle) &&
           ReadParam(archive, verticalFlag, ParamRead::Raw) &&
           ReadParam(archive, horizontalFlag, ParamRead::Raw) &&
           archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

std::optional<std::array<float, 2>> QN_BackgroundCopy::Offset(int64_t pictureWidth,
                                                              int64_t pictureHeight) const
{
    // An empty picture has no offset, and leaving here also keeps the divisions below from
    // dividing by zero.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return std::nullopt;
    const float x =
        static_cast<float>(rectangle.firstExtra.value) / static_cast<float>(pictureWidth);
    const float y =
        static_cast<float>(rectangle.secondExtra.value) / static_cast<float>(pictureHeight);
    // An extra of 100 on a picture 400 wide gives 0.25, or 1.25 with the horizontal flag set.
    return std::array<float, 2>{x + FlagStep(horizontalFlag), y + FlagStep(verticalFlag)};
}

std::unique_ptr<QN_FX_Constructor> QN_BackgroundCopy::Clone() const
{
    return std::make_unique<QN_BackgroundCopy>(*this);
}
