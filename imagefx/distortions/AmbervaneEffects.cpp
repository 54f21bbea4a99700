/*
 * Drives three distortions that share a repeating phase and differ in the values they send. Attach
 * takes the compiled effect and the mask and prepares the grid; ApplyEffect sets the shared
 * parameters, then the class's own, and finishes in DrawShifted, which sends "Shift" and draws.
 * Anything set after that call would miss the current draw. The radial and vortical classes also
 * send a centre, and their records end with the central base's record. All three are registered by
 * name during static initialisation.
 */
#include "imagefx/distortions/AmbervaneEffects.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/distortions/BendEffect.h"
#include "imagefx/grading/DayToNight.h"

#include <cmath>

namespace
{
const qvi_string kLinearName = u"QN_AmbervaneLinear";
const qvi_string kRadialName = u"QN_AmbervaneRadial";
const qvi_string kVorticalName = u"QN_AmbervaneVortical";
constexpr float kSpeedStep = 0.1f;
constexpr float kAmountStep = 0.002f;
constexpr float kAmplitudeStep = 0.005f;
constexpr float kDeformationStep = 0.001f;
constexpr float kShiftPeriod = 6.2831855f;
// The radial record carries its axis flag from this version on.
constexpr int kAxisFlagVersion = 2;
// The vortical sign that turns the swirl the other way.
constexpr int kReversedSign = 1;

// The linear effect has no fields: its factory reads the direction base's header and record.
const bool g_linearRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_AmbervaneLinear, RecordForm::FieldlessBaseVersion>>(
        ClassRegistry::Instance(), kLinearName);
// Registration reads the class name during static initialisation, and objects in one file are
// initialised in order of definition, so the names must stay above these lines.
const bool g_radialRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_AmbervaneRadial>>(
    ClassRegistry::Instance(), kRadialName);
const bool g_vorticalRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_AmbervaneVortical>>(
    ClassRegistry::Instance(), kVorticalName);

void SetCentreOnTarget(QN_CentralBased& effect)
{
    const std::array<float, 2> onTarget = effect.CentreOnTarget();
    SetEffectFloats(effect.CompiledEffect(), "Center", {onTarget[0], onTarget[1]});
}

// "Shift" of the running time, then the grid or the background quad.
void DrawShifted(QN_FX_Constructor& effect, QN_2D_Light& layer)
{
    // Set before the draw, because DrawWithGrid uses the effect's values as they stand and sets
    // only the technique itself.
    SetEffectFloat(effect.CompiledEffect(), "Shift", AmbervaneShift(effect.speed.Total()));
    effect.DrawWithGrid(layer);
}

// The base record has its own header and version, separate from the derived class's. The qualified
// call reads just the base's part, whatever class the object has.
bool ReadCentralBase(InArchive& archive, QN_CentralBased& effect)
{
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           effect.QN_CentralBased::Read(archive, baseVersion);
}
} // namespace

float AmbervaneShift(float runningTime)
{
    // A running time of 9.42478 is 1.5 periods and gives 0.5. Floor, unlike truncation, keeps
    // negative times in range too: -0.25 periods give 0.75, so the pattern does not jump when time
    // crosses zero.
    const float x = runningTime / kShiftPeriod;
    return x - std::floor(x);
}

QN_AmbervaneLinear::QN_AmbervaneLinear()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    amount.SetMapping(kAmountStep, 0.0f);
}

void QN_AmbervaneLinear::Write(OutArchive& archive) const
{
    // The factory goes from this header straight to the base's record, so a field written between
    // the two would be misread as the base's header.
    archive.WriteRecordHeader(kLinearName, kVersion);
    QN_DirectionBased::Write(archive);
}

void QN_AmbervaneLinear::Attach(TextureHolder& mask)
{
    // The grid is needed outside post-process mode, where DrawWithGrid draws nothing until the
    // grid has buffers.
    QN_DayToNight::AttachWithGrid(*this, mask);
}

std::array<float, 2> QN_AmbervaneLinear::Direction() const
{
    // The direction is not normalised here, so its length counts as well: (0.6, 0.8) with an
    // amount of 0.1 gives (0.06, 0.08), and an amount of 0 gives no displacement vector at all.
    const float s = amount.Result();
    return {direction.x * s, direction.y * s};
}

void QN_AmbervaneLinear::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    const std::array<float, 2> along = Direction();
    SetEffectFloats(CompiledEffect(), "Direction", {along[0], along[1]});
    DrawShifted(*this, layer);
}

std::unique_ptr<QN_FX_Constructor> QN_AmbervaneLinear::Clone() const
{
    return std::make_unique<QN_AmbervaneLinear>(*this);
}

QN_AmbervaneRadial::QN_AmbervaneRadial()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    amplitude.SetMapping(kAmplitudeStep, 0.0f);
}

void QN_AmbervaneRadial::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kRadialName, kVersion);
    WriteParam(archive, amplitude);
    WriteParam(archive, axisFlag);
    QN_CentralBased::Write(archive);
}

bool QN_AmbervaneRadial::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, amplitude, ParamRead::Notifying))
        return false;
    if (version >= kAxisFlagVersion)
    {
        if (!ReadParam(archive, axisFlag, ParamRead::Raw))
            return false;
    }
    else
    {
        // Set explicitly so that an object that already held a flag does not keep it when an older
        // record is read into it.
        axisFlag.value = 0;
    }
    return ReadCentralBase(archive, *this);
}

void QN_AmbervaneRadial::Attach(TextureHolder& mask)
{
    QN_BendFX::AttachCentredGrid(*this, mask);
}

std::array<float, 2> QN_AmbervaneRadial::Amplitude() const
{
    const float a = amplitude.Result();
    // Any non-zero flag selects the first component. An amplitude of 0.25 gives (0.25, 0) with the
    // flag set and (0, 0.25) without it.
    if (axisFlag.value != 0)
        return {a, 0.0f};
    return {0.0f, a};
}

void QN_AmbervaneRadial::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    SetCentreOnTarget(*this);
    const std::array<float, 2> values = Amplitude();
    SetEffectFloats(CompiledEffect(), "Amplitude", {values[0], values[1]});
    DrawShifted(*this, layer);
}

std::unique_ptr<QN_FX_Constructor> QN_AmbervaneRadial::Clone() const
{
    return std::make_unique<QN_AmbervaneRadial>(*this);
}

QN_AmbervaneVortical::QN_AmbervaneVortical()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    ellipseDeformation.SetMapping(kDeformationStep, 0.0f);
    amplitude.SetMapping(kAmplitudeStep, 0.0f);
}

void QN_AmbervaneVortical::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kVorticalName, kVersion);
    WriteParam(archive, ellipseDeformation);
    WriteParam(archive, frameAngle);
    WriteParam(archive, sign);
    WriteParam(archive, amplitude);
    QN_CentralBased::Write(archive);
}

bool QN_AmbervaneVortical::Read(InArchive& archive, int)
{
    // The order must match Write. The chain stops at the first failed read, leaving the fields
    // before it changed and the later ones as they were.
    return ReadParam(archive, ellipseDeformation, ParamRead::Notifying) &&
           ReadParam(archive, frameAngle, ParamRead::Raw) &&
           ReadParam(archive, sign, ParamRead::Raw) &&
           ReadParam(archive, amplitude, ParamRead::Notifying) && ReadCentralBase(archive, *this);
}

void QN_AmbervaneVortical::Attach(TextureHolder& mask)
{
    QN_BendFX::AttachCentredGrid(*this, mask);
}

VorticalValues QN_AmbervaneVortical::Values() const
{
    // The angle is unsigned, so it becomes a float before the second rotation negates it; negating
    // the stored value would wrap around. 90 degrees give about 1.5708 and -1.5708, two rotations
    // that cancel each other.
    const float radians = DegreesToRadians(static_cast<float>(frameAngle.value));
    const float a = amplitude.Result();
    // Only a sign of exactly 1 negates the amplitude; other values, -1 included, leave it as it
    // is.
    return {RotationZ(radians), RotationZ(-radians), ellipseDeformation.Result(),
            sign.value == kReversedSign ? -a : a};
}

void QN_AmbervaneVortical::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    SetCentreOnTarget(*this);
    const VorticalValues values = Values();
    EffectHolder& effect = CompiledEffect();
    SetEffectMatrix(effect, "r_matrix2", values.turn);
    SetEffectMatrix(effect, "r_matrix3", values.back);
    SetEffectFloat(effect, "ElipsDeform", values.ellipseDeformation);
    SetEffectFloat(effect, "Amplitude", values.amplitude);
    DrawShifted(*this, layer);
}

std::unique_ptr<QN_FX_Constructor> QN_AmbervaneVortical::Clone() const
{
    return std::make_unique<QN_AmbervaneVortical>(*this);
}
