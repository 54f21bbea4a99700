/*
 * Saves and restores the flame layer's settings, works out where the fire quad lies, and passes
 * loading, drawing and time on to the base layer, the fire effect and the distortion. Reading
 * takes the fields back in the order they were written and ends with the base layer's record.
 * Loading creates the quad first, and each reload then places it by the picture's current size.
 */
#include "imagefx/layers/FlameLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"

namespace
{
const qvi_string kClassName = u"QN_FlameLight";
constexpr float kFireShare = 0.65f;
constexpr float kOffsetStep = 0.005f;

const bool g_flameRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_FlameLight, QN_2D_Light>>(
        GetLayerClassRegistry(), kClassName);
} // namespace

// At a height of 600 a raw offset of 20 gives a bottom of 1.1 x 600 = 660 and a top of 660 - 390 =
// 270; raw 0 gives 600 and 210. The offset moves the quad without changing its height.
FireQuadSpan FireQuadFor(uint32_t width, uint32_t height, unsigned int offsetRaw)
{
    const float h = static_cast<float>(height);
    const float bottom = (1.0f + static_cast<float>(offsetRaw) * kOffsetStep) * h;
    return {static_cast<float>(width), bottom - kFireShare * h, bottom};
}

QN_FlameLight::QN_FlameLight()
{
    m_fire.patternLink.SetValueQuietly({kBuiltInModule, kFirePatternId});
    m_fire.noiseLink.SetValueQuietly({kBuiltInModule, kFireNoiseId});
}

QN_FlameLight::~QN_FlameLight() = default;

void QN_FlameLight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
    QN_2D_Light::Write(archive);
}

void QN_FlameLight::WriteFields(OutArchive& archive) const
{
    WriteParam(archive, fireSwitch);
    WriteParam(archive, distortionSwitch);
    WriteParam(archive, fireOffset);
    WriteFileLink(archive, m_distortion.bumpMap);
    WriteFileLink(archive, m_distortion.effectLink);
    WriteParam(archive, m_distortion.speed);
    WriteParam(archive, m_distortion.strength);
    WriteParam(archive, m_distortion.bumpScale);
    m_fire.Write(archive);
}

bool QN_FlameLight::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, fireSwitch, ParamRead::Raw) ||
        !ReadParam(archive, distortionSwitch, ParamRead::Raw) ||
        !ReadParam(archive, fireOffset, ParamRead::Raw))
        return false;
    // The fire's speed, which later records keep inside the fire's own record.
    if (version < kFireRecordVersion && !ReadParam(archive, m_fire.speed, ParamRead::Notifying))
        return false;
    // The base record has a header of its own, so its version is separate from the flame record's.
    // The && chain keeps the reads in stream order and stops at the first failure.
    int baseVersion = 0;
    return ReadDistortion(archive) && ReadFire(archive, version) &&
           archive.ReadRecordHeader(baseVersion) && QN_2D_Light::Read(archive, baseVersion);
}

// The speed's result follows its stored value too: the distortion runs as it is read, so a
// result left at the default's would scroll the bump map at the default speed.
bool QN_FlameLight::ReadDistortion(InArchive& archive)
{
    return ReadFileLink(archive, m_distortion.bumpMap) &&
           ReadFileLink(archive, m_distortion.effectLink) &&
           ReadParam(archive, m_distortion.speed, ParamRead::Notifying) &&
           ReadParam(archive, m_distortion.strength, ParamRead::Notifying) &&
           ReadParam(archive, m_distortion.bumpScale, ParamRead::Notifying);
}

bool QN_FlameLight::ReadFire(InArchive& archive, int version)
{
    if (version < kFireRecordVersion)
    {
        // Two links of the first fire, not drawn with any more.
        QN_FileLink3 unused;
        // Both are read only to move the stream past them; leaving one out would start the next
        // header's read at the wrong place.
        return ReadFileLink(archive, unused) && ReadFileLink(archive, unused);
    }
    const std::unique_ptr<QN_FireFX> stored = ReadFireFX(archive);
    if (!stored)
        return false;
    // The member is replaced only after a successful read, so a failure here leaves the fire's
    // settings as they were.
    m_fire = *stored;
    return true;
}

void QN_FlameLight::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    // The quad must exist before ReloadBackground below: PlaceFireQuad returns at once without a
    // vertex buffer, and the quad would stay at its initial size.
    CreateFireQuad();
    if (!m_distortion.LoadResources())
        distortionSwitch.value = 0;
    ReloadBackground();
    TextureHolder noMask;
    m_fire.Attach(noMask);
}

void QN_FlameLight::ReloadBackground()
{
    QN_2D_Light::ReloadBackground();
    QN_2D_Light::SetViewQuad(ViewQuad());
    m_distortion.SetSize(GetWidth(), GetHeight());
    PlaceFireQuad();
}

void QN_FlameLight::DrawBackground(bool keep)
{
    QN_2D_Light::DrawBackground(keep);
    if (fireSwitch.value != 0)
        DrawFire();
}

void QN_FlameLight::AdvanceCamera(float seconds)
{
    m_fire.AdvanceTime(seconds);
    QN_2D_Light::AdvanceCamera(seconds);
    m_distortion.AdvanceTime(seconds);
}

bool QN_FlameLight::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}
