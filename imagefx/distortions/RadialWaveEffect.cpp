/*
 * Derives the ring parameters from the layer's size, the centre, the intensity and the running
 * time, then sends them for one shared draw. Values works them out anew at each ApplyEffect and
 * stores nothing, so the running total of speed is what moves the rings from frame to frame.
 * Records from before the wave's fields can still be read.
 */
#include "imagefx/distortions/RadialWaveEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "show/view/PictureRect.h"

namespace
{
const qvi_string kClassName = u"QN_RadialWaveFX";
constexpr float kAmplitudeStep = 0.00025f;
constexpr float kSpacingStep = 0.0001f;
constexpr float kSpacingOffset = 0.001f;
// A raw wavelength of 0 still gives 25, so the division by the wavelength in Values does not meet
// a 0 there.
constexpr float kWavelengthOffset = 25.0f;
constexpr unsigned int kSpeedRaw = 50;
// The wavelength at which the rings are round on the picture.
constexpr float kRoundWavelength = 75.0f;
constexpr float kTimeFactor = 0.08f;

const bool g_radialWaveRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_RadialWaveFX>>(
    ClassRegistry::Instance(), kClassName);
} // namespace

QN_RadialWaveFX::QN_RadialWaveFX()
{
    effectLink.SetValueQuietly({kBuiltInModule, kBuiltinEffectId});
    speed.SetValue(kSpeedRaw);
    amplitude.SetMapping(kAmplitudeStep, 0.0f);
    ringSpacing.SetMapping(kSpacingStep, kSpacingOffset);
    wavelength.SetMapping(1.0f, kWavelengthOffset);
}

void QN_RadialWaveFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, amplitude);
    WriteParam(archive, ringSpacing);
    WriteParam(archive, wavelength);
    WriteParam(archive, direction);
    QN_CentralBased::Write(archive);
}

bool QN_RadialWaveFX::Read(InArchive& archive, int version)
{
    // The version is tested first, so an older record has nothing consumed here and its next item
    // is the base's header; the four parameters then keep the values they had.
    if (version >= kFieldsVersion && (!ReadParam(archive, amplitude, ParamRead::Notifying) ||
                                      !ReadParam(archive, ringSpacing, ParamRead::Notifying) ||
                                      !ReadParam(archive, wavelength, ParamRead::Notifying) ||
                                      !ReadParam(archive, direction, ParamRead::Raw)))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_CentralBased::Read(archive, baseVersion);
}

RadialWaveValues QN_RadialWaveFX::Values(uint32_t pictureWidth, uint32_t pictureHeight) const
{
    RadialWaveValues values = {};
    values.bgScaleFactor[0] = 1.0f;
    // The height-to-width ratio evens out the picture's shape, and the wavelength then stretches
    // the rings: 1920 x 1080 gives 0.5625 at wavelength 75 and 0.28125 at 150.
    values.bgScaleFactor[1] =
        SafeRatio(static_cast<float>(pictureHeight) * kRoundWavelength / wavelength.Result(),
                  static_cast<float>(pictureWidth));
    const std::array<float, 2> onPicture = CentreOnPicture();
    values.centre[0] = onPicture[0];
    values.centre[1] = onPicture[1];
    // The default spacing of 0.006 gives a frequency of about 166.7; closer rings mean a higher
    // one.
    values.frequency = SafeRatio(1.0f, ringSpacing.Result());
    values.amplitude = amplitude.Result() * Intensity();
    // The direction changes the sign alone: a running total of 100 gives -8 at direction 0 and 8
    // otherwise.
    values.time = speed.Total() * (direction.value != 0 ? kTimeFactor : -kTimeFactor);
    return values;
}

void QN_RadialWaveFX::ApplyEffect(QN_2D_Light& layer)
{
    const RadialWaveValues values = Values(layer.GetWidth(), layer.GetHeight());
    EffectHolder& effect = CompiledEffect();
    SetEffectFloats(effect, "bg_scale_factor", {values.bgScaleFactor[0], values.bgScaleFactor[1]});
    SetEffectFloats(effect, "center", {values.centre[0], values.centre[1]});
    SetEffectFloat(effect, "frequency", values.frequency);
    SetEffectFloat(effect, "amplitude", values.amplitude);
    SetEffectFloat(effect, "time", values.time);
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_RadialWaveFX::Clone() const
{
    return std::make_unique<QN_RadialWaveFX>(*this);
}
