/*
 * Keeps the pattern brush's settings, record and frame clock, and turns them into the numbers the
 * compiled effect is given. Attach brings in the frames through LoadPattern, TakePattern makes
 * them usable and AdvanceTime moves m_clock over them. Parameters works out the placement from the
 * pattern's pixel size, the settings and the picture's size. CanDraw asks Parameters as well, so
 * whatever makes the placement impossible also stops the draw. Write and Read must name the fields
 * in the same order.
 */
#include "imagefx/pattern/PatternBrush.h"

#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "document/resources/ResourceTables.h"

#include <cmath>
#include <utility>

namespace
{
const qvi_string kClassName = u"QN_PatternBrush";
const qvi_string kSecondClassName = u"QN_PatternBrushC";

const bool g_patternRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_PatternBrush>>(
    ClassRegistry::Instance(), kClassName);
// Its record holds nothing of its own but the embedded QN_PatternBrush record, whose header
// and version the reader takes.
const bool g_secondPatternRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_PatternBrushC, RecordForm::FieldlessBaseVersion>>(
        ClassRegistry::Instance(), kSecondClassName);
} // namespace

QN_PatternBrush::QN_PatternBrush()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    // Raw 50 times the step 0.02 gives speed 1.0.
    speed.SetValue(kDefaultSpeedRaw);
    size.SetMapping(kSizeStep, 0.0f);
    offsetX.SetMapping(kOffsetXStep, 0.0f);
    offsetY.SetMapping(kOffsetYStep, 0.0f);
    UseBuiltInEffect(kBuiltInEffectId);
    // MixColour compares against this same mode, so a new brush fades with Intensity().
    timing.timeMode.SetValue(kOpacityTimingMode);
}

void QN_PatternBrush::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFileLink(archive, patternLink);
    WriteParam(archive, mirrorVertically);
    WriteParam(archive, mirrorHorizontally);
    WriteParam(archive, angle);
    WriteParam(archive, size);
    WriteParam(archive, offsetX);
    WriteParam(archive, offsetY);
    QN_FX_Constructor::Write(archive);
}

bool QN_PatternBrush::Read(InArchive& archive, int)
{
    // The chain stops at the first read that fails; fields read before that keep their new values.
    int baseVersion = 0;
    return ReadFileLink(archive, patternLink) &&
           ReadParam(archive, mirrorVertically, ParamRead::Raw) &&
           ReadParam(archive, mirrorHorizontally, ParamRead::Raw) &&
           ReadParam(archive, angle, ParamRead::Raw) &&
           ReadParam(archive, size, ParamRead::Notifying) &&
           ReadParam(archive, offsetX, ParamRead::Notifying) &&
           ReadParam(archive, offsetY, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

void QN_PatternBrush::Attach(TextureHolder& mask)
{
    QN_FX_Constructor::Attach(mask);
    LoadPattern();
}

void QN_PatternBrush::TakePattern(PatternFrames frames)
{
    m_pattern = std::move(frames);
    // A frame index that wrapped by the durations could run past the frames.
    NormaliseFrameDurations(m_pattern.durations, m_pattern.textures.size());
    // The clock may still stand on a frame of a longer pattern taken earlier.
    m_clock.index = 0;
}

void QN_PatternBrush::AdvanceTime(float t)
{
    // The base step comes first, so that speed.Total() already holds the new running time when the
    // frame is chosen.
    QN_FX_Constructor::AdvanceTime(t);
    AdvanceFrame(m_pattern.durations, speed.Total(), m_clock);
}

bool QN_PatternBrush::CanDraw(int64_t pictureWidth, int64_t pictureHeight) const
{
    return QN_FX_Constructor::CanDraw(pictureWidth, pictureHeight) &&
           Parameters(pictureWidth, pictureHeight).has_value();
}

std::array<float, 4> QN_PatternBrush::MixColour() const
{
    const float alpha = timing.timeMode.value == kOpacityTimingMode ? Intensity() : 1.0f;
    return {1.0f, 1.0f, 1.0f, alpha};
}

std::optional<PatternParameters> QN_PatternBrush::Parameters(int64_t pictureWidth,
                                                             int64_t pictureHeight) const
{
    const float s = size.Result();
    const float tileWidth = static_cast<float>(m_pattern.width) * s;
    const float tileHeight = static_cast<float>(m_pattern.height) * s;
    // Written as a negated comparison so that a NaN is turned away along with 0. Past this point
    // both tile sides and the pattern's height can be divided by.
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(std::fabs(tileWidth) > 0.0f) ||
        !(std::fabs(tileHeight) > 0.0f))
        return std::nullopt;
    // The number of tiles across the picture: a pattern 100 pixels wide at raw size 200 gives
    // tiles of 200, so a picture 800 wide takes 4.
    float sx = static_cast<float>(pictureWidth) / tileWidth;
    float sy = static_cast<float>(pictureHeight) / tileHeight;
    if (mirrorHorizontally.value != 0)
        sx = -sx;
    if (mirrorVertically.value != 0)
        sy = -sy;
    D3DXMATRIX scaling, turn, placement;
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    D3DXMatrixRotationZ(&turn, DegreesToRadians(static_cast<float>(angle.value)));
    // Scaling is the left factor, so with Direct3D's row vectors it acts before the turn. At 90
    // degrees the 2 x 2 becomes (0, sx, -sy, 0).
    D3DXMatrixMultiply(&placement, &scaling, &turn);
    const float aspect = static_cast<float>(m_pattern.width) / static_cast<float>(m_pattern.height);
    return PatternParameters{{aspect, 1.0f},
                             {offsetX.Result(), offsetY.Result()},
                             {placement._11, placement._12, placement._21, placement._22}};
}

std::unique_ptr<QN_FX_Constructor> QN_PatternBrush::Clone() const
{
    return std::make_unique<QN_PatternBrush>(*this);
}

void QN_PatternBrushC::Write(OutArchive& archive) const
{
    // The outer header only; the call below adds the inner record with its own class name and
    // version.
    archive.WriteRecordHeader(kSecondClassName, kVersion);
    QN_PatternBrush::Write(archive);
}
