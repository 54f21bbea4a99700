/*
 * Turns an angle, a wavelength, an amplitude and the running time into the numbers for a compiled
 * wave effect, and stores the settings in document records. Two vectors derived from angle and
 * reverse are cached: listeners on both parameters recompute them on a notified change, and each
 * constructor computes them once itself. Parameters combines the cached vectors with the scaled
 * values, and ApplyEffect sends the result before the shared draw.
 */
#include "imagefx/waves/DirectionalWaves.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/geometric/DirectionEffect.h"

namespace
{
const qvi_string kClassName = u"QN_WavesFX";

constexpr float kTimeScale = 0.08f;

const bool g_registered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_WavesFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

float WaveEffectTime(float runningTime)
{
    return runningTime * kTimeScale;
}

QN_WavesFX::QN_WavesFX()
{
    UseBuiltInEffect(kBuiltInEffectId);
    speed.SetValue(kDefaultSpeedRaw);
    SetMappings();
    ListenToGeometry();
    UpdateVectors();
}

// m_listeners is not in the initialiser list, so its default initialiser ties it to this object
// rather than to other. A new parameter has to be added to the list by hand, or copies would start
// with its default.
QN_WavesFX::QN_WavesFX(const QN_WavesFX& other)
    : QN_FX_Constructor(other), amplitude(other.amplitude), wavelength(other.wavelength),
      angle(other.angle), reverse(other.reverse)
{
    ListenToGeometry();
    UpdateVectors();
}

void QN_WavesFX::SetMappings()
{
    amplitude.SetMapping(kAmplitudeStep, 0.0f);
    // Raw 50 gives 50 x 0.0005 + 0.001 = 0.026. The offset leaves 0.001 at raw 0, so the division
    // in Parameters stays finite.
    wavelength.SetMapping(kWavelengthStep, kWavelengthOffset);
}

void QN_WavesFX::ListenToGeometry()
{
    m_listeners.BindCallback(angle, &QN_WavesFX::OnGeometryChanged);
    m_listeners.BindCallback(reverse, &QN_WavesFX::OnGeometryChanged);
}

void QN_WavesFX::OnGeometryChanged(QN_WavesFX* effect)
{
    effect->UpdateVectors();
}

void QN_WavesFX::UpdateVectors()
{
    m_direction = TurnedAgainstAngle(angle.value, 1.0f, 0.0f);
    // Without reverse the shift runs across the line of travel; with it, along that line but
    // backwards.
    m_normal = reverse.value != 0 ? TurnedAgainstAngle(angle.value, -1.0f, 0.0f)
                                  : TurnedAgainstAngle(angle.value, 0.0f, 1.0f);
}

WaveParameters QN_WavesFX::Parameters(float intensity) const
{
    WaveParameters values;
    values.direction[0] = -m_direction.x;
    values.direction[1] = -m_direction.y;
    values.directionN[0] = m_normal.x;
    values.directionN[1] = m_normal.y;
    values.frequency = 1.0f / wavelength.Result();
    // Only the height follows the intensity: at 0 the waves are flat while their time keeps
    // running. Raw 50 gives 0.0125, or 0.00625 at intensity 0.5.
    values.amplitude = amplitude.Result() * intensity;
    values.time = WaveEffectTime(speed.Total());
    return values;
}

void QN_WavesFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, amplitude);
    WriteParam(archive, wavelength);
    WriteParam(archive, angle);
    WriteParam(archive, reverse);
    QN_FX_Constructor::Write(archive);
}

// Angle and reverse are read without notifying, so the listeners do not run here and the vectors
// keep their former state until UpdateVectors is called or the effect is copied.
bool QN_WavesFX::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, amplitude, ParamRead::Notifying) &&
           ReadParam(archive, wavelength, ParamRead::Notifying) &&
           ReadParam(archive, angle, ParamRead::Raw) &&
           ReadParam(archive, reverse, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_FX_Constructor::Read(archive, baseVersion);
}

void QN_WavesFX::ApplyEffect(QN_2D_Light& layer)
{
    const WaveParameters values = Parameters(Intensity());
    SetEffectFloats(CompiledEffect(), "direction", values.direction, 2);
    SetEffectFloats(CompiledEffect(), "direction_n", values.directionN, 2);
    SetEffectFloats(CompiledEffect(), "frequency", &values.frequency, 1);
    SetEffectFloats(CompiledEffect(), "amplitude", &values.amplitude, 1);
    SetEffectFloats(CompiledEffect(), "time", &values.time, 1);
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_WavesFX::Clone() const
{
    return std::make_unique<QN_WavesFX>(*this);
}
