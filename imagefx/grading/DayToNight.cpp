/*
 * Grades a picture by sending two colours, a fade and a desaturation to the compiled effect and
 * drawing through a small grid. Values turns the stored parameters and the intensity into what
 * ApplyEffect sends. Attach has to come first, as it loads the effect and builds the grid.
 */
#include "imagefx/grading/DayToNight.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_DayToNight";
constexpr float kDesaturationStep = 0.01f;
constexpr float kQuarterTurn = 1.5707964f;

// The constant exists for the side effect of registering the class during static initialisation.
// It stands below kClassName because objects in one source file are initialised in order.
const bool g_dayToNightRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_DayToNight>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_DayToNight::QN_DayToNight()
{
    desaturation.SetMapping(kDesaturationStep, 0.0f);
}

void QN_DayToNight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, multiplyColour);
    WriteSmartColorHSB(archive, softLight);
    WriteParam(archive, desaturation);
    QN_FX_Constructor::Write(archive);
}

bool QN_DayToNight::Read(InArchive& archive, int)
{
    // The reads follow the order of Write; changing one side alone would shift the fields after
    // it.
    if (!ReadParam(archive, multiplyColour, ParamRead::Raw) ||
        !ReadSmartColorHSB(archive, softLight) ||
        !ReadParam(archive, desaturation, ParamRead::Notifying))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

void QN_DayToNight::Attach(TextureHolder& mask)
{
    AttachWithGrid(*this, mask);
}

void QN_DayToNight::AttachWithGrid(QN_FX_Constructor& effect, TextureHolder& mask)
{
    // The qualified call bypasses virtual dispatch. Without it, Attach, which calls this helper,
    // would be called again from here without end.
    effect.QN_FX_Constructor::Attach(mask);
    effect.Grid().Build(kGridCells, kGridCells);
    // Runs after Build, since the new grid is what has to be fitted to the quad; an effect's own
    // UpdateGrid override is bypassed here too.
    effect.QN_FX_Constructor::UpdateGrid();
}

DayToNightValues QN_DayToNight::Values(float intensity) const
{
    const std::array<float, 3> multiply = ColourFractions(multiplyColour.value);
    const D3DXCOLOR& soft = softLight.Colour();
    // The quarter sine rises quickly and then levels off: intensity 0 gives a fade of 0, 0.5 about
    // 0.707 and 1 gives 1.
    DayToNightValues values = {{multiply[0], multiply[1], multiply[2], 1.0f},
                               {soft.r, soft.g, soft.b, soft.a},
                               std::sin(intensity * kQuarterTurn),
                               desaturation.Result()};
    return values;
}

void QN_DayToNight::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    const DayToNightValues values = Values(Intensity());
    EffectHolder& effect = CompiledEffect();
    const float* mul = values.mulColour;
    SetEffectFloats(effect, "mul_color", {mul[0], mul[1], mul[2], mul[3]});
    const float* soft = values.softLightColour;
    SetEffectFloats(effect, "soft_light_color", {soft[0], soft[1], soft[2], soft[3]});
    SetEffectFloat(effect, "Fade", values.fade);
    SetEffectFloat(effect, "Disaturate", values.desaturate);
    DrawWithGrid(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_DayToNight::Clone() const
{
    return std::make_unique<QN_DayToNight>(*this);
}
