/*
 * Turns tilts or amounts, a mode and the intensity into the amplitudes that two line-placed
 * effects send before they draw. The perspective effect works its values out at draw time in
 * Values, while the stretch effect stores its amplitude in AdvanceTime and ApplyEffect sends what
 * the last step left. Attach comes before drawing in both, since it sets up the lines and builds
 * the grid.
 */
#include "imagefx/distortions/LineDistortions.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"

#include <cmath>

namespace
{
const qvi_string kPerspectiveName = u"QN_PerspectiveFX";
const qvi_string kStretchName = u"QN_StretchFX";
constexpr float kTiltStep = 0.002f;
constexpr float kStrengthStep = 10.0f;
constexpr float kPerspectiveSpeedStep = 0.02f;
constexpr float kAmountStep = 0.01f;
constexpr float kStretchSpeedStep = 0.05f;
// Versions from which the perspective record carries the mode, and tilt B.
constexpr int kModeVersion = 2;
constexpr int kTiltBVersion = 3;
// Old records' modes 0 and 1 tilted one way only; they now play the sine.
constexpr int kSineMode = 3;
constexpr int kOldOneWayA = 0;
constexpr int kOldOneWayB = 1;
constexpr float kPAmplitudeFactor = 10.0f;

const bool g_perspectiveRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_PerspectiveFX>>(
    ClassRegistry::Instance(), kPerspectiveName);
const bool g_stretchRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_StretchFX>>(
    ClassRegistry::Instance(), kStretchName);

// The cells are built first, then updated through the base's UpdateGrid; the qualified name
// bypasses virtual dispatch, so no override of UpdateGrid runs here.
void AttachLinedGrid(QN_LineBased& effect, int cells)
{
    effect.Grid().Build(cells, cells);
    effect.QN_FX_Constructor::UpdateGrid();
}
} // namespace

QN_PerspectiveFX::QN_PerspectiveFX()
{
    speed.SetMapping(kPerspectiveSpeedStep, 0.0f);
    tiltA.SetMapping(kTiltStep, 0.0f);
    tiltB.SetMapping(kTiltStep, 0.0f);
    strength.SetMapping(kStrengthStep, 0.0f);
}

void QN_PerspectiveFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kPerspectiveName, kVersion);
    WriteParam(archive, tiltA);
    WriteParam(archive, strength);
    WriteParam(archive, mode);
    WriteParam(archive, tiltB);
    QN_LineBased::Write(archive);
}

bool QN_PerspectiveFX::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, tiltA, ParamRead::Notifying) ||
        !ReadParam(archive, strength, ParamRead::Notifying))
        return false;
    if (version >= kModeVersion)
    {
        if (!ReadParam(archive, mode, ParamRead::Raw))
            return false;
    }
    else
    {
        int oldMode = 0;
        if (!archive->ReadInt(oldMode))
            return false;
        // Tilt B takes tilt A's raw value before either is zeroed below. From a stored tilt of 40,
        // old mode 0 ends as A 40 and B 0, old mode 1 as A 0 and B 40, and any other old mode as
        // 40 both ways.
        tiltB.SetValue(tiltA.value);
        mode.SetValue(kSineMode);
        if (oldMode == kOldOneWayA)
            tiltB.SetValue(0);
        else if (oldMode == kOldOneWayB)
            tiltA.SetValue(0);
    }
    // A version 2 record goes straight on to the base, leaving tilt B as it was.
    if (version >= kTiltBVersion && !ReadParam(archive, tiltB, ParamRead::Notifying))
        return false;
    return QN_LineBased::Read(archive);
}

void QN_PerspectiveFX::Attach(TextureHolder& mask)
{
    QN_CentralBased::Attach(mask);
    ComputeLines();
    AttachLinedGrid(*this, kGridCells);
}

PerspectiveValues QN_PerspectiveFX::Values(float intensity) const
{
    float a = tiltA.Result();
    float b = tiltB.Result();
    float w = 0.0f;
    if (mode.value > 1)
    {
        w = Waveform(mode.value);
    }
    else if (mode.value == 0)
    {
        b = 0.0f;
        w = 1.0f;
    }
    else
    {
        a = 0.0f;
        w = -1.0f;
    }
    // Dividing by the larger tilt turns it into 1, so the intensity sets the angle and the tilt
    // comes back as a factor on both results. Two zero tilts skip the division and give 0 for
    // both.
    const float larger = a > b ? a : b;
    if (larger > 0.0f)
    {
        a /= larger;
        b /= larger;
    }
    // The intensity scales the angle, not the results. With mode 0, intensity 1, tilt A 0.2 and
    // strength 50, x is 1: the first value is (0.540 - 1) x 0.2 = -0.092, the second 0.841 x 50 x
    // 0.2 x 10 = 84.1.
    const float x = intensity * SwingBetween(w, a, b);
    return {(std::fabs(std::cos(x)) - 1.0f) * larger,
            std::sin(x) * strength.Result() * larger * kPAmplitudeFactor};
}

void QN_PerspectiveFX::ApplyEffect(QN_2D_Light& layer)
{
    SetLineParams(layer);
    const PerspectiveValues values = Values(Intensity());
    SetEffectFloat(CompiledEffect(), "amplitude", values.amplitude);
    SetEffectFloat(CompiledEffect(), "p_amplitude", values.pAmplitude);
    DrawWithGrid(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_PerspectiveFX::Clone() const
{
    return std::make_unique<QN_PerspectiveFX>(*this);
}

QN_StretchFX::QN_StretchFX()
{
    speed.SetMapping(kStretchSpeedStep, 0.0f);
    amountA.SetMapping(kAmountStep, 0.0f);
    amountB.SetMapping(kAmountStep, 0.0f);
}

void QN_StretchFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kStretchName, kVersion);
    WriteParam(archive, mode);
    WriteParam(archive, amountA);
    WriteParam(archive, amountB);
    QN_LineBased::Write(archive);
}

bool QN_StretchFX::Read(InArchive& archive, int)
{
    // The mode comes first in this record, unlike the perspective one. The chain stops at the
    // first failure, so the line base is read only after all three fields have succeeded.
    return ReadParam(archive, mode, ParamRead::Raw) &&
           ReadParam(archive, amountA, ParamRead::Notifying) &&
           ReadParam(archive, amountB, ParamRead::Notifying) && QN_LineBased::Read(archive);
}

void QN_StretchFX::Attach(TextureHolder& mask)
{
    QN_LineBased::Attach(mask);
    AttachLinedGrid(*this, kGridCells);
}

void QN_StretchFX::AdvanceTime(float t)
{
    QN_FX_Constructor::AdvanceTime(t);
    const float a = amountA.Result();
    const float b = amountB.Result();
    // The holding modes run opposite to the perspective effect's: with A 0.3, B 0.2 and intensity
    // 0.5, mode 0 gives -0.1 and mode 1 gives 0.15.
    float value = a;
    if (mode.value > 1)
        value = SwingBetween(Waveform(mode.value), a, b);
    else if (mode.value == 0)
        value = -b;
    m_amplitude = value * Intensity();
}

void QN_StretchFX::ApplyEffect(QN_2D_Light& layer)
{
    SetLineParams(layer);
    SetEffectFloat(CompiledEffect(), "amplitude", m_amplitude);
    DrawWithGrid(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_StretchFX::Clone() const
{
    return std::make_unique<QN_StretchFX>(*this);
}
