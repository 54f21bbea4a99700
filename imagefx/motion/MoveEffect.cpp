/*
 * Shifts the picture along a direction, steadily or swinging between two amounts. AdvanceTime
 * steps the base, takes the signed distance from Shift and stores the resulting displacement,
 * which the draw later sends unchanged. A parameter edited between steps therefore shows only
 * after the next AdvanceTime.
 */
#include "imagefx/motion/MoveEffect.h"

#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"

namespace
{
const qvi_string kClassName = u"QN_MoveFX";
constexpr int kSecondAmountVersion = 2;
constexpr int kModeVersion = 3;
// The modes of records before version 3 start at the sine.
constexpr int kOldModeShift = 3;

const bool g_moveRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_MoveFX>>(ClassRegistry::Instance(), u"QN_MoveFX");
} // namespace

QN_MoveFX::QN_MoveFX()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    speed.SetValue(kDefaultSpeedRaw);
    amount.SetMapping(kAmountStep, 0.0f);
    amount.SetValue(kDefaultAmountRaw);
    secondAmount.SetMapping(kAmountStep, 0.0f);
    UseBuiltInEffect(kBuiltInEffectId);
}

void QN_MoveFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, motionMode);
    WriteParam(archive, secondAmount);
    QN_DirectionBased::Write(archive);
}

bool QN_MoveFX::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, motionMode, ParamRead::Raw))
        return false;
    if (version >= kSecondAmountVersion && !ReadParam(archive, secondAmount, ParamRead::Notifying))
        return false;
    int baseVersion = 0;
    if (!archive.ReadRecordHeader(baseVersion) || !QN_DirectionBased::Read(archive, baseVersion))
        return false;
    // This waits for the base read, which loads the first amount; its mapping is copied along with
    // the raw value, so both ends are equal and an old swing has no width.
    if (version < kSecondAmountVersion)
    {
        secondAmount.SetMapping(amount.Scale(), amount.Offset());
        secondAmount.SetValue(amount.value);
    }
    // An old mode 0 becomes 3, the sine, and 1 becomes 4, the noise.
    if (version < kModeVersion)
        motionMode.SetValue(motionMode.value + kOldModeShift);
    return true;
}

float QN_MoveFX::Shift() const
{
    const int mode = motionMode.value;
    const float a1 = amount.Result();
    const float a2 = secondAmount.Result();
    if (mode == kForward)
        return a1;
    // Forward has already returned, so this catches mode 1 and the negative ones.
    if (mode < kTriangle)
        return -a1;
    return SwingBetween(Waveform(mode), a1, a2);
}

void QN_MoveFX::AdvanceTime(float t)
{
    QN_DirectionBased::AdvanceTime(t);
    const float e = Shift();
    const float intensity = Intensity();
    // Direction (1, 0), shift 0.01 and intensity 0.5 store (-0.005, 0).
    m_displacement = {-(intensity * (direction.x * e)), -(intensity * (direction.y * e))};
}

std::unique_ptr<QN_FX_Constructor> QN_MoveFX::Clone() const
{
    return std::make_unique<QN_MoveFX>(*this);
}
