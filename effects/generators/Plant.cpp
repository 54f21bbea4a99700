/*
 * Saves, loads, copies and advances a swaying plant and works out the values its effect takes for
 * a frame. The constructor sets the scales of the four parameters, Update moves the sway clock
 * alone, and EffectValues combines the clock, the scaled values and the time line without changing
 * the object.
 */
#include "effects/generators/Plant.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"

namespace
{
const qvi_string kClassName = u"QN_Plant";
constexpr float kSwayScale = 0.02f;
constexpr float kFrequencyScale = 0.1f;
constexpr float kMagnitudeScale = 0.002f;
// The timing mode in which the intensity drives the opacity.
constexpr int kOpacityTimingMode = 1;

// Registration happens as this constant is initialised, so kClassName has to stay above it:
// constants in one source file are initialised from top to bottom.
const bool g_plantRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_Plant>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_Plant::QN_Plant()
{
    // With no offset a raw 0 means no effect. A raw 50 gives a speed of 1.0, a frequency of 5.0
    // and magnitudes of 0.1.
    swaySpeed.SetMapping(kSwayScale, 0.0f);
    frequency.SetMapping(kFrequencyScale, 0.0f);
    wMagnitude.SetMapping(kMagnitudeScale, 0.0f);
    bMagnitude.SetMapping(kMagnitudeScale, 0.0f);
}

void QN_Plant::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, swaySpeed);
    WriteParam(archive, frequency);
    WriteParam(archive, wMagnitude);
    WriteParam(archive, bMagnitude);
    QN_SingleRectGN::Write(archive);
}

bool QN_Plant::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The order mirrors Write, with the base class's own header and record last. The chain stops
    // at the first failed read, so nothing behind it is taken from a misplaced position.
    return ReadParam(archive, swaySpeed, ParamRead::Raw) &&
           ReadParam(archive, frequency, ParamRead::Notifying) &&
           ReadParam(archive, wMagnitude, ParamRead::Notifying) &&
           ReadParam(archive, bMagnitude, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) && QN_SingleRectGN::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_Plant::Clone() const
{
    return std::make_unique<QN_Plant>(*this);
}

void QN_Plant::Update(float time, QN_ParticlesObj&)
{
    swaySpeed.Advance(time);
}

QN_Plant::SwayValues QN_Plant::EffectValues() const
{
    SwayValues values;
    values.time = swaySpeed.Total();
    values.frequency = frequency.Result();
    values.wMagnitude = wMagnitude.Result();
    values.bMagnitude = bMagnitude.Result();
    // In the other timing modes, or without a current time line, the alpha keeps its default of 1.
    if (timing.timeMode.value == kOpacityTimingMode && timing.Current())
        values.colour.w = timing.Current()->GetIntensity();
    return values;
}
