#include "particles/controls/SpriteProperties.h"

#include "document/archive/Archive.h"
#include "document/maths/Truncation.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "particles/sprites/SpriteResources.h"

namespace
{
// The transparency percentage maps to the alpha byte as trunc(255 - 2.55 x percent).
constexpr float kTransparencyScale = -2.55f;
constexpr float kTransparencyOffset = 255.0f;

// The oldest records carry the pictures inline and keep the view speed after the count.
constexpr int kInlinePicturesVersion = 1;
constexpr int kLastViewSpeedVersion = 2;
constexpr int kTextureModeVersion = 4;
constexpr int kMirrorVersion = 5;
constexpr int kStaticVersion = 6;
constexpr int kSpriteSpeedVersion = 7;

// The inline pictures of the oldest records: the frames, then the second picture. Each count is
// refused when the bytes left cannot hold that many entries.
bool ReadInlinePictures(InArchive& archive, std::vector<ResourceBlob>& frames,
                        ResourceBlob& secondPicture)
{
    return archive.ReadResourceBlobList(frames) && archive->ReadResourceBlob(secondPicture);
}

bool ReadInlineDurations(InArchive& archive, std::vector<float>& durations)
{
    return archive.ReadElements(sizeof(float), [&] {
        float duration = 0.0f;
        if (!archive->ReadFloat(duration))
            return false;
        durations.push_back(duration);
        return true;
    });
}
} // namespace

QN_BaseSpriteProp::QN_BaseSpriteProp()
{
    transparency.SetMapping(kTransparencyScale, kTransparencyOffset);
    spriteSpeed.SetMapping(kSpriteSpeedUnit, 0.0f);
}

bool QN_BaseSpriteProp::IsExportSegmentFull(int framesInSegment) const
{
    return framesInSegment > kExportSegmentFrames;
}

void QN_BaseSpriteProp::InitParticle(SpriteParticle&) {}

void QN_BaseSpriteProp::UpdateParticle(SpriteParticle&) {}

uint32_t QN_BaseSpriteProp::NextFrame(uint32_t index) const
{
    return (index + 1) % StripFrames();
}

int32_t QN_BaseSpriteProp::GetCount() const
{
    return static_cast<int32_t>(count.value);
}

uint32_t QN_BaseSpriteProp::ApplyTimeLineAlpha(uint32_t argb) const
{
    const float alpha = static_cast<float>(argb >> 24);
    const uint32_t scaled = LowByteOfTruncated(alpha * timing.Current()->GetIntensity());
    return (scaled << 24) | (argb & 0x00FFFFFFu);
}

void QN_BaseSpriteProp::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_BaseSpriteProp", kVersion);
    QN_ViewObjCtrl::Write(archive);
    WriteParam(archive, count);
    WriteParam(archive, size);
    WriteParam(archive, transparency);
    WriteParam(archive, blendMode);
    WriteParam(archive, colour);
    for (float value : {alphaRate, alphaMinimum, alphaMaximum, scaleMinimum, scaleMaximum})
        archive->WriteFloat(value);
    WriteFileLink(archive, mainImage);
    WriteFileLink(archive, secondImage);
    archive->WriteUInt(reservedCount);
    archive->WriteFloat(reservedRate);
    archive->WriteUInt(frameCount);
    archive->WriteFloat(frameRate);
    archive->WriteBool(stripAnimation);
    archive->WriteInt(textureMode);
    WriteParam(archive, mirrorHorizontally);
    WriteParam(archive, mirrorVertically);
    WriteParam(archive, isStatic);
    WriteParam(archive, spriteSpeed);
}

bool QN_BaseSpriteProp::Read(InArchive& archive, int version)
{
    int viewVersion = 0;
    if (!archive.ReadRecordHeader(viewVersion) || !QN_ViewObjCtrl::Read(archive, viewVersion) ||
        !ReadParam(archive, count, ParamRead::Raw))
        return false;
    if (version <= kLastViewSpeedVersion && !ReadParam(archive, speed, ParamRead::Raw))
        return false;
    if (!ReadParam(archive, size, ParamRead::Raw) ||
        !ReadParam(archive, transparency, ParamRead::Notifying) ||
        !ReadParam(archive, blendMode, ParamRead::Raw) ||
        !ReadParam(archive, colour, ParamRead::Raw))
        return false;
    for (float* value : {&alphaRate, &alphaMinimum, &alphaMaximum, &scaleMinimum, &scaleMaximum})
    {
        if (!archive->ReadFloat(*value))
            return false;
    }
    const bool inlinePictures = version <= kInlinePicturesVersion;
    const bool picturesRead =
        inlinePictures ? ReadInlinePictures(archive, legacyFrames, legacySecondPicture)
                       : ReadFileLink(archive, mainImage) && ReadFileLink(archive, secondImage);
    if (!picturesRead)
        return false;
    if (!archive->ReadUInt(reservedCount) || !archive->ReadFloat(reservedRate) ||
        !archive->ReadUInt(frameCount) || !archive->ReadFloat(frameRate) ||
        !archive->ReadBool(stripAnimation))
        return false;
    if (inlinePictures && !ReadInlineDurations(archive, legacyFrameDurations))
        return false;
    return ReadLaterFields(archive, version);
}

bool QN_BaseSpriteProp::ReadLaterFields(InArchive& archive, int version)
{
    // A version-1 record ends with its durations: it reads nothing here and takes the defaults.
    textureMode = 0;
    if (version >= kTextureModeVersion && !archive->ReadInt(textureMode))
        return false;
    // A record older than the mirrors leaves them: a subclass may have read them already, from
    // its own fields in front of this record.
    if (version >= kMirrorVersion && (!ReadParam(archive, mirrorHorizontally, ParamRead::Raw) ||
                                      !ReadParam(archive, mirrorVertically, ParamRead::Raw)))
        return false;
    isStatic.value = 0;
    if (version >= kStaticVersion && !ReadParam(archive, isStatic, ParamRead::Raw))
        return false;
    // The raw value only: the copy a runtime object owns derives the factor.
    spriteSpeed.value = kDefaultSpriteSpeed;
    return version < kSpriteSpeedVersion || ReadParam(archive, spriteSpeed, ParamRead::Raw);
}

ImageInfo QN_BaseSpriteProp::GetImageInfo(int)
{
    return {&mainImage, textureMode, 0, 1.0f / static_cast<float>(StripFrames())};
}

void QN_BaseSpriteProp::CollectImageLinks(std::vector<ImageLinkUse>& links) const
{
    links.push_back({&mainImage, colour.value});
}

void QN_BaseSpriteProp::LoadTextures()
{
    if (!mainImage.Path().empty())
        return;
    const std::unique_ptr<QN_ImageFileLink> frames =
        RegisterSpriteFrames(legacyFrames, legacyFrameDurations);
    // Without a current document there is nowhere to register them: they stay inline.
    if (!frames)
        return;
    mainImage.SetValueQuietly(frames->Value());
    if (legacySecondPicture.ResourceId() != 0)
    {
        if (const std::unique_ptr<QN_ImageFileLink> picture =
                RegisterSpritePicture(legacySecondPicture))
            secondImage.SetValueQuietly(picture->Value());
    }
    legacyFrames.clear();
    legacyFrameDurations.clear();
}

std::unique_ptr<QVI_RenderObj> QN_ParticleSystemCtrl::CreateRuntimeObject() const
{
    // The player never writes the document's object, so the clone the runtime object owns is
    // the one whose inline pictures become document pictures.
    std::unique_ptr<QN_ParticleSystemCtrl> clone = CloneAs<QN_ParticleSystemCtrl>();
    clone->LoadTextures();
    return std::make_unique<QN_SpriteArrayObj>(std::move(clone));
}
