/*
 * Computes the frequency, strength and time of a wobble along both picture axes, sends them to the
 * compiled effect, and keeps the settings in a record of its own. ApplyEffect asks Parameters for
 * the values and draws only if it gets them. ReadUnderwaterFX builds an effect from an embedded
 * record, and the time scale is shared with the directional waves through WaveEffectTime.
 */
#include "imagefx/waves/UnderwaterWobble.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/base/EmbeddedEffect.h"
#include "imagefx/waves/DirectionalWaves.h"

namespace
{
const qvi_string kClassName = u"QN_UnderwaterFX";
} // namespace

QN_UnderwaterFX::QN_UnderwaterFX()
{
    UseBuiltInEffect(kBuiltInEffectId);
    speed.SetValue(kDefaultSpeedRaw);
    amplitude.SetMapping(kAmplitudeStep, 0.0f);
    // Raw 50 gives 50 x 0.002 + 0.001 = 0.101; the offset keeps 1 / wavelength finite at raw 0.
    wavelength.SetMapping(kWavelengthStep, kWavelengthOffset);
}

QN_UnderwaterFX& QN_UnderwaterFX::operator=(const QN_UnderwaterFX& other)
{
    if (this == &other)
        return *this;
    // The base goes first, so a listener told of a new amplitude or wavelength already finds the
    // base's part replaced.
    QN_FX_Constructor::operator=(other);
    amplitude.AssignFrom(other.amplitude);
    wavelength.AssignFrom(other.wavelength);
    return *this;
}

void QN_UnderwaterFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, amplitude);
    WriteParam(archive, wavelength);
    QN_FX_Constructor::Write(archive);
}

bool QN_UnderwaterFX::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, amplitude, ParamRead::Notifying) &&
           ReadParam(archive, wavelength, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

std::unique_ptr<QN_UnderwaterFX> ReadUnderwaterFX(InArchive& archive)
{
    return ReadEmbeddedEffect<QN_UnderwaterFX>(archive);
}

std::optional<WobbleParameters> QN_UnderwaterFX::Parameters(int64_t pictureWidth,
                                                            int64_t pictureHeight) const
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return std::nullopt;
    const float k = 1.0f / wavelength.Result();
    // Both sides are converted before dividing: as integers, 1920 / 1080 would give 1 instead of
    // 1.78.
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    WobbleParameters values;
    // At wavelength 0.101 k is about 9.9, so a 1920 x 1080 picture gets (17.6, 9.9): more waves
    // across than down, each about 109 pixels long.
    values.frequency[0] = k * aspect;
    values.frequency[1] = k;
    values.amplitude = amplitude.Result();
    values.time = WaveEffectTime(speed.Total());
    return values;
}

void QN_UnderwaterFX::ApplyEffect(QN_2D_Light& layer)
{
    const auto values = Parameters(layer.GetWidth(), layer.GetHeight());
    if (!values)
        return;
    SetEffectFloats(CompiledEffect(), "frequency", values->frequency, 2);
    SetEffectFloats(CompiledEffect(), "amplitude", &values->amplitude, 1);
    SetEffectFloats(CompiledEffect(), "time", &values->time, 1);
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_UnderwaterFX::Clone() const
{
    return std::make_unique<QN_UnderwaterFX>(*this);
}
