/*
 * Keeps a unit vector in step with an angle in degrees: a listener on the angle recomputes it, and
 * both constructors compute it once themselves. The record written here carries the amount and the
 * angle, not the vector. Read takes the angle raw, so the vector stays as it was until
 * UpdateDirection runs or the effect is copied.
 */
#include "imagefx/geometric/DirectionEffect.h"

#include "document/archive/Archive.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_DirectionBased";
constexpr unsigned int kFullTurn = 360;
} // namespace

QN_DirectionBased::QN_DirectionBased()
{
    ListenToAngle();
    UpdateDirection();
}

QN_DirectionBased::QN_DirectionBased(const QN_DirectionBased& other)
    : QN_FX_Constructor(other), amount(other.amount), angle(other.angle)
{
    // The copy needs a listener of its own, bound to its own angle; m_listeners is not copied but
    // starts afresh with this object.
    ListenToAngle();
    UpdateDirection();
}

void QN_DirectionBased::ListenToAngle()
{
    m_listeners.BindCallback(angle, &QN_DirectionBased::OnAngleChanged);
}

void QN_DirectionBased::OnAngleChanged(QN_DirectionBased* effect)
{
    effect->UpdateDirection();
}

D3DXVECTOR4 TurnedAgainstAngle(unsigned int angle, float x, float y)
{
    // Unsigned arithmetic wraps, and the result is read as signed: 450 gives -90.
    const auto degrees = static_cast<int32_t>(kFullTurn - angle);
    const float radians = DegreesToRadians(static_cast<float>(degrees));
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Angle 90 gives 270 degrees, cosine 0 and sine -1, so (1, 0) becomes (0, -1).
    return D3DXVECTOR4(x * c - y * s, x * s + y * c, 0.0f, 0.0f);
}

void QN_DirectionBased::UpdateDirection()
{
    direction = TurnedAgainstAngle(angle.value, 1.0f, 0.0f);
}

void QN_DirectionBased::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, amount);
    WriteParam(archive, angle);
    QN_FX_Constructor::Write(archive);
}

bool QN_DirectionBased::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, amount, ParamRead::Notifying) &&
           ReadParam(archive, angle, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_FX_Constructor::Read(archive, baseVersion);
}
