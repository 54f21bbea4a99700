/*
 * Works out one signed amplitude per clock step and sends it to the effect as a pair in which at
 * least one value is 0. AdvanceTime has to run before ApplyEffect, which sends the stored
 * amplitude as it stands, so a changed amount or mode shows from the next step on. Write and Read
 * keep the same field order, with the base's record nested last under a header of its own.
 */
#include "imagefx/distortions/ExpandEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_ExpandFX";
constexpr float kAmountStep = 0.005f;
constexpr float kSpeedStep = 0.02f;
constexpr unsigned int kSpeedRaw = 50;

// Registration happens while this constant is initialised; kClassName stands above it because
// initialisers in one file run from top to bottom.
const bool g_expandRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_ExpandFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_ExpandFX::QN_ExpandFX()
{
    effectLink.SetValueQuietly({kBuiltInModule, kBuiltinEffectId});
    speed.SetMapping(kSpeedStep, 0.0f);
    speed.SetValue(kSpeedRaw);
    amountA.SetMapping(kAmountStep, 0.0f);
    amountB.SetMapping(kAmountStep, 0.0f);
}

void QN_ExpandFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, amountA);
    WriteParam(archive, amountB);
    WriteParam(archive, mode);
    QN_CentralBased::Write(archive);
}

bool QN_ExpandFX::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, amountA, ParamRead::Notifying) ||
        !ReadParam(archive, amountB, ParamRead::Notifying) ||
        !ReadParam(archive, mode, ParamRead::Raw))
        return false;
    // An old mode 0 becomes 2, which AdvanceTime plays as a waveform instead of holding A. Only
    // older records may be shifted, or a current 0 would stop holding.
    if (version < kVersion)
        mode.value += kOlderModeShift;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_CentralBased::Read(archive, baseVersion);
}

void QN_ExpandFX::AdvanceTime(float t)
{
    QN_FX_Constructor::AdvanceTime(t);
    const float a = amountA.Result();
    const float b = amountB.Result();
    float amplitude = -b;
    if (mode.value > 1)
        amplitude = SwingBetween(Waveform(mode.value), a, b);
    else if (mode.value == 0)
        amplitude = a;
    m_amplitude = amplitude * Intensity();
}

std::array<float, 2> QN_ExpandFX::AmplitudeValues() const
{
    // The sign picks the slot: 0.25 gives {0.25, 0}, -0.1 gives {0, 0.1}, and 0 gives two zeros.
    if (m_amplitude > 0.0f)
        return {m_amplitude, 0.0f};
    return {0.0f, std::fabs(m_amplitude)};
}

void QN_ExpandFX::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    EffectHolder& effect = CompiledEffect();
    const std::array<float, 2> centreOnTarget = CentreOnTarget();
    SetEffectFloats(effect, "Center", {centreOnTarget[0], centreOnTarget[1]});
    const std::array<float, 2> amplitude = AmplitudeValues();
    SetEffectFloats(effect, "amplitude", {amplitude[0], amplitude[1]});
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_ExpandFX::Clone() const
{
    return std::make_unique<QN_ExpandFX>(*this);
}
