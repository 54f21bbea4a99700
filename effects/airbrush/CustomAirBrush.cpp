/*
 * Paints the air brush's dabs with a picture the brush loads for itself. Attaching takes the
 * linked picture and builds the sprites to its aspect; after that, updates touch only the
 * picture's frame clock and index, and drawing looks up the texture at that index. The frame
 * position lives in the loaded picture, so Update and Draw meet only there.
 */
#include "effects/airbrush/CustomAirBrush.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/objects/FrameSequence.h"
#include "document/params/ParamRecords.h"
#include "particles/generators/GeneratorResources.h"

namespace
{
constexpr float kAnimationScale = 0.01f;

const bool g_customBrushRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_CustomAirBrush>>(
    ClassRegistry::Instance(), u"QN_CustomAirBrush");
} // namespace

QN_CustomAirBrush::QN_CustomAirBrush()
{
    animationSpeed.SetMapping(kAnimationScale, 0.0f);
    picture.ratio = 1.0f;
}

void QN_CustomAirBrush::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_CustomAirBrush", kVersion);
    WriteFileLink(archive, image);
    WriteParam(archive, animationSpeed);
    QN_AirBrush::Write(archive);
}

bool QN_CustomAirBrush::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The chain stops at the first failed read. The second header carries the air brush's own
    // version, which is separate from this class's.
    return ReadFileLink(archive, image) && ReadParam(archive, animationSpeed, ParamRead::Raw) &&
           archive.ReadRecordHeader(baseVersion) && QN_AirBrush::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_CustomAirBrush::Clone() const
{
    return std::make_unique<QN_CustomAirBrush>(*this);
}

void QN_CustomAirBrush::Attach(QN_ParticlesObj& object)
{
    QN_AirBrush::Attach(object);
    LoadImage();
}

void QN_CustomAirBrush::LoadImage()
{
    std::vector<ImageTextures> taken;
    if (TakeDocumentImages({image}, false, taken) && !taken.empty())
        picture = std::move(taken.front());
    // The aspect has to be settled before the sprites are built from it; a missing picture or a
    // ratio of 0 or less counts as square.
    aspect = picture.IsLoaded() && picture.ratio > 0.0f ? picture.ratio : 1.0f;
    BuildSprites();
}

void QN_CustomAirBrush::Update(float time, QN_ParticlesObj&)
{
    animationSpeed.Advance(time);
    // AdvanceFrame works on this copy, so without the two assignments back the animation would
    // stand still.
    FrameClock state{picture.frameClock, picture.frameIndex};
    AdvanceFrame(picture.durations, animationSpeed.Total(), state);
    picture.frameClock = state.clock;
    picture.frameIndex = state.index;
}

void QN_CustomAirBrush::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    // An index past the list, an empty list or a null texture draws nothing.
    if (picture.frameIndex < picture.textures.size() && picture.textures[picture.frameIndex])
        DrawMasked(layer, object, picture.textures[picture.frameIndex].Get());
}
