/*
 * Registers the brightening effect under its record name, saves and loads it, and turns the
 * running time into the single float its compiled effect takes. ApplyEffect gets that float from
 * Multiplier at the current intensity and sets it before the shared draw, which then uses this
 * frame's value. Write and Read must keep the same field order.
 */
#include "imagefx/light/BrightnessLight.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/light/LightShapes.h"

namespace
{
const qvi_string kClassName = u"QN_LightFX";

const bool g_registered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_LightFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_LightFX::QN_LightFX()
{
    UseBuiltInEffect(kBuiltInEffectId);
    speed.SetValue(kDefaultSpeedRaw);
    multiplier.SetMapping(kMultiplierStep, 0.0f);
}

void QN_LightFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, multiplier);
    WriteParam(archive, flickerMode);
    QN_FX_Constructor::Write(archive);
}

bool QN_LightFX::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The chain stops at the first failed read, so the fields after it are left unread and the
    // caller gets false.
    return ReadParam(archive, multiplier, ParamRead::Notifying) &&
           ReadParam(archive, flickerMode, ParamRead::Raw) &&
           archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

float QN_LightFX::Multiplier(float intensity) const
{
    const float t = speed.Total();
    float shape = 0.0f;
    if (flickerMode.value >= kFlicker)
        shape = LightFlicker(t);
    else if (flickerMode.value == kBlink)
        shape = LightBlink(t);
    else
        shape = LightPulse(t);
    // With the default raw 40 and step 0.01 the multiplier is 0.4; at intensity 1 and a pulse of
    // 0.5 this returns 0.2.
    return intensity * (multiplier.Result() * shape);
}

void QN_LightFX::ApplyEffect(QN_2D_Light& layer)
{
    const float value = Multiplier(Intensity());
    SetEffectFloats(CompiledEffect(), "multiplier", &value, 1);
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_LightFX::Clone() const
{
    return std::make_unique<QN_LightFX>(*this);
}
