/*
 * Keeps the state that image effects share and turns it into numbers for their draws. A record or
 * a copy fills the parameters, CreateRuntimeObject clones the effect, and AdvanceTime then steps
 * the clock inside speed, from which Waveform derives its motion. The key ties an effect to its
 * mask: a write stores the mask under it and the runtime object looks the slot up by it. Write and
 * Read must keep the same field order, with the later fields guarded by version.
 */
#include "imagefx/base/ImageEffect.h"

#include "document/archive/Archive.h"
#include "document/maths/Noise.h"
#include "document/params/ParamRecords.h"
#include "document/platform/PlatformServices.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/Timing.h"
#include "imagefx/base/EffectRuntime.h"

#include <cmath>
#include <memory>

namespace
{
const qvi_string kClassName = u"QN_FX_Constructor";
constexpr int kScaleVersion = 2;
constexpr int kQuadVersion = 3;
constexpr int kPhaseVersion = 4;
constexpr float kTwoPi = 6.2831855f;

// Runs for a default-constructed effect and in RenewKey. Copying keeps the source's key instead,
// so a clone looks up the same stored mask.
RenderTextureKey NewKey()
{
    RenderTextureKey key;
    GetPlatformServices().NewGuid(key.guid);
    return key;
}

// The triangle wave of a cycle count: -1 at whole cycles, +1 at half cycles.
float Triangle(float cycles)
{
    // Subtracting the floor keeps negative counts on the same wave. For example, 0.6 cycles fold
    // to 0.4 and give (0.4 - 0.25) * 4 = 0.6.
    float g = cycles - std::floor(cycles);
    if (g > 0.5f)
        g = 1.0f - g;
    return (g - 0.25f) * 4.0f;
}
} // namespace

QN_FX_Constructor::QN_FX_Constructor() : key(NewKey())
{
    scale.SetMapping(kScaleStep, 0.0f);
    phase.SetMapping(kPhaseStep, 0.0f);
}

QN_FX_Constructor& QN_FX_Constructor::operator=(const QN_FX_Constructor& other)
{
    if (this == &other)
        return *this;
    QN_ABObj_Constructor::operator=(other);
    speed.CopyMappingAndClock(other.speed);
    effectMode.SetValue(other.effectMode.value);
    effectLink = other.effectLink;
    scale.AssignFrom(other.scale);
    for (int i = 0; i < MediaQuad::kCornerCount; ++i)
        quad.corners[i].SetValue(other.quad.corners[i].value);
    integerValue.SetValue(other.integerValue.value);
    phase.AssignFrom(other.phase);
    key = other.key;
    m_mask = other.m_mask;
    m_effect = other.m_effect;
    m_grid = other.m_grid;
    return *this;
}

void QN_FX_Constructor::Write(OutArchive& archive) const
{
    // The fields below carry the key but no mask pixels, so the mask has to be stored separately
    // under that key.
    StoreMaskCopy();
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, speed);
    WriteParam(archive, effectMode);
    WriteRenderTextureKey(archive, key);
    WriteFileLink(archive, effectLink);
    WriteParam(archive, scale);
    WriteMediaQuad(archive, quad);
    WriteParam(archive, integerValue);
    WriteParam(archive, phase);
    QN_ABObj_Constructor::Write(archive);
}

bool QN_FX_Constructor::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, speed, ParamRead::Raw) ||
        !ReadParam(archive, effectMode, ParamRead::Raw) || !ReadRenderTextureKey(archive, key) ||
        !ReadFileLink(archive, effectLink))
        return false;
    // Each check matches what that version wrote. A version 2 record has the scale but no quad,
    // integer or phase, so the base header follows at once and an unguarded read would consume it
    // as a field.
    if (version >= kScaleVersion && !ReadParam(archive, scale, ParamRead::Notifying))
        return false;
    if (version >= kQuadVersion &&
        (!ReadMediaQuad(archive, quad) || !ReadParam(archive, integerValue, ParamRead::Raw)))
        return false;
    if (version >= kPhaseVersion)
    {
        if (!ReadParam(archive, phase, ParamRead::Notifying))
            return false;
    }
    else
        phase.SetValue(0);
    // The scene-object part has its own header, so its version is independent of the one passed
    // in.
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ABObj_Constructor::Read(archive, baseVersion);
}

void QN_FX_Constructor::OnRestart()
{
    speed.ResetClock();
}

void QN_FX_Constructor::CollectRects(std::vector<ViewRect>& rects, const ViewRect&) const
{
    // The other two corners are ignored. Corner 0 at (100, 50) and corner 3 at (740, 410) report
    // 640 x 360; a corner 3 left of or above corner 0 gives a negative extent.
    const D3DXVECTOR3& first = quad.corners[0].value;
    const D3DXVECTOR3& last = quad.corners[3].value;
    rects.push_back({first.x, first.y, last.x - first.x, last.y - first.y});
}

std::unique_ptr<QVI_RenderObj> QN_FX_Constructor::CreateRuntimeObject() const
{
    return std::make_unique<QN_BrushObj>(Clone());
}

void QN_FX_Constructor::RenewKey()
{
    // If the mask stayed, the next write would store it again under the new GUID.
    m_mask.Reset();
    key = NewKey();
}

void QN_FX_Constructor::UpdateGrid()
{
    if (!m_grid.vertexBuffer)
        return;
    const LayerFrame& frame = GetCurrentLayerFrame();
    // When no corners come back, the vertices keep the positions they had.
    if (const auto corners = GridCornersOverPicture(quad, frame.pictureWidth, frame.pictureHeight))
        m_grid.FillVertices(*corners);
}

void QN_FX_Constructor::AdvanceTime(float t)
{
    speed.Advance(t);
}

void QN_FX_Constructor::SetMask(TextureHolder& mask)
{
    if (std::addressof(mask) != std::addressof(m_mask))
        m_mask = mask;
}

bool QN_FX_Constructor::CanDraw(int64_t pictureWidth, int64_t pictureHeight) const
{
    return m_effect && pictureWidth > 0 && pictureHeight > 0;
}

float QN_FX_Constructor::Waveform(int kind) const
{
    // The triangle divides the time by 2 pi so that its cycle lasts as long as the sine's. With
    // phase 0 and t = pi, the triangle is at its peak of 1 while the sine crosses 0.
    const float t = speed.Total();
    const float p = phase.Result();
    switch (kind)
    {
    case 2:
        return Triangle(t / kTwoPi + p);
    case 3:
        return std::sin(p + t);
    case 4:
        return static_cast<float>(ValueNoise1D(3, (p + t) * 50.0f, 75.0, 0.5));
    default:
        return 0.0f;
    }
}

float QN_FX_Constructor::Intensity() const
{
    const QVI_Timing* line = timing.Current();
    return line ? line->GetIntensity() : 1.0f;
}

void QN_FX_Constructor::UseBuiltInEffect(int resourceId)
{
    effectLink.SetValueQuietly(QN_FileLink3(resourceId, kBuiltInModule).Value());
}

const char* EffectTechnique(bool postProcess)
{
    return postProcess ? "MainFX" : "Main";
}

float SwingBetween(float w, float a, float b)
{
    return w * (a + b) / 2.0f + (a - b) / 2.0f;
}

std::optional<std::array<float, 4>> EffectScaleValues(int64_t width, int64_t height, float s)
{
    if (width <= 0 || height <= 0 || s == 0.0f)
        return std::nullopt;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // A 1920 x 1080 picture with s = 1 gives about (1.778, 1, 0.5625, 1). The test below is still
    // needed after the zero check, because a tiny s can overflow 1 / s to infinity.
    const std::array<float, 4> values = {aspect / s, 1.0f / s, s / aspect, s};
    for (const float value : values)
    {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return values;
}
