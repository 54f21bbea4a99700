/*
 * Animates the frames of one picture and turns its colour into a shader value. Update only steps
 * the frame clock and leaves the sprite alone; EffectColour combines the first colour, its opacity
 * and an intensity into the four floats that Draw gives the effect.
 */
#include "particles/animations/StaticAnimation.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "particles/animations/FrameAnimation.h"

namespace
{
constexpr float kAnimationScale = 0.01f;

const bool g_staticRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_StaticAnimation>>(
    ClassRegistry::Instance(), u"QN_StaticAnimation");
} // namespace

QN_StaticAnimation::QN_StaticAnimation()
{
    animationSpeed.SetMapping(kAnimationScale, 0.0f);
    effectLink = QN_HLSLEffectFile(kDefaultEffectId, kBuiltInModule);
}

void QN_StaticAnimation::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_StaticAnimation", kVersion);
    WriteParam(archive, animationSpeed);
    WriteParam(archive, reverse);
    QN_SingleRectGN::Write(archive);
}

bool QN_StaticAnimation::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // Evaluated left to right, so the fields are read in the order Write put them and the first
    // failure stops the rest.
    return ReadParam(archive, animationSpeed, ParamRead::Raw) &&
           ReadParam(archive, reverse, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_SingleRectGN::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_StaticAnimation::Clone() const
{
    return std::make_unique<QN_StaticAnimation>(*this);
}

void QN_StaticAnimation::Update(float time, QN_ParticlesObj&)
{
    AnimateFirstImage(animationSpeed, time, images, reverse.value != 0);
}

D3DXVECTOR4 QN_StaticAnimation::EffectColour(float intensity) const
{
    const COLORREF colour = colour1.colour.value;
    // A COLORREF has red in its lowest byte: 0x000080FF gives red 1, green 128 / 255 = 0.502 and
    // blue 0. Opacity 204 at intensity 0.5 gives alpha 0.4.
    return D3DXVECTOR4((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                       ((colour >> 16) & 0xFF) / 255.0f, intensity * colour1.Alpha() / 255.0f);
}
