/*
 * Bends the picture about a centre by an angle that is fixed or swings with time. AdvanceTime
 * works the angle out once per step and keeps it in m_angle, and ApplyEffect sends it, so a step
 * has to come before the draw that should show it. The grid set-up here also serves other centred
 * effects.
 */
#include "imagefx/distortions/BendEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"

namespace
{
const qvi_string kClassName = u"QN_BendFX";
constexpr float kAngleStep = 0.002f;
constexpr float kBendStep = 0.02f;
constexpr float kSpeedStep = 0.02f;

const bool g_bendRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_BendFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_BendFX::QN_BendFX()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    angleA.SetMapping(kAngleStep, 0.0f);
    angleB.SetMapping(kAngleStep, 0.0f);
    bend.SetMapping(kBendStep, 0.0f);
}

void QN_BendFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, angleA);
    WriteParam(archive, angleB);
    WriteParam(archive, bend);
    WriteParam(archive, mode);
    QN_CentralBased::Write(archive);
}

bool QN_BendFX::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, angleA, ParamRead::Notifying) ||
        !ReadParam(archive, angleB, ParamRead::Notifying) ||
        !ReadParam(archive, bend, ParamRead::Notifying) ||
        !ReadParam(archive, mode, ParamRead::Raw))
        return false;
    // Brings a mode from an older record into the numbering AdvanceTime uses. Write stores the
    // current version with the shifted mode, so it is not shifted again on the next read.
    if (version < kVersion)
        mode.value += kOlderModeShift;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_CentralBased::Read(archive, baseVersion);
}

void QN_BendFX::Attach(TextureHolder& mask)
{
    AttachCentredGrid(*this, mask);
}

void QN_BendFX::AttachCentredGrid(QN_CentralBased& effect, TextureHolder& mask)
{
    // Qualified because a virtual call would return to the caller's own Attach and recurse without
    // end. Build comes before UpdateGrid, which does nothing while there is no vertex buffer.
    effect.QN_CentralBased::Attach(mask);
    effect.Grid().Build(kGridCells, kGridCells);
    effect.QN_FX_Constructor::UpdateGrid();
}

void QN_BendFX::AdvanceTime(float t)
{
    // The clock steps first so that Waveform sees this frame's time.
    QN_FX_Constructor::AdvanceTime(t);
    const float a = angleA.Result();
    const float b = angleB.Result();
    float angle = a;
    // With a = 0.2 and b = 0.1 the angle swings between -0.1 and 0.2. Modes above 4 have a
    // waveform of 0 and rest at (a - b) / 2 = 0.05.
    if (mode.value > 1)
        angle = SwingBetween(Waveform(mode.value), a, b);
    else if (mode.value == 0)
        angle = -a;
    m_angle = angle;
}

void QN_BendFX::ApplyEffect(QN_2D_Light& layer)
{
    SetCommonParams(layer);
    EffectHolder& effect = CompiledEffect();
    const std::array<float, 2> onTarget = CentreOnTarget();
    SetEffectFloats(effect, "Center", {onTarget[0], onTarget[1]});
    // The time line fades the angle but not the bend: intensity 0.5 turns an angle of 0.2 into
    // 0.1.
    SetEffectFloat(effect, "Angle", Intensity() * m_angle);
    SetEffectFloat(effect, "Bend", bend.Result());
    DrawWithGrid(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_BendFX::Clone() const
{
    return std::make_unique<QN_BendFX>(*this);
}
