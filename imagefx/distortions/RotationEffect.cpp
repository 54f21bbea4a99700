/*
 * Builds a 2 x 2 turning matrix, an offset and a mix colour, and sends them for the shared draw.
 * AdvanceTime turns the running time into the stored angle, CoordTransform makes the matrix from
 * it, and Values gathers everything ApplyEffect sends. The angle is therefore as old as the last
 * clock step, while the centre, the ellipse and the intensity are read at draw time.
 */
#include "imagefx/distortions/RotationEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"

namespace
{
const qvi_string kClassName = u"QN_RotationFX";
constexpr float kRatioStep = 0.001f;
constexpr float kSpeedStep = 0.005f;
// The timing mode in which the intensity drives the opacity.
constexpr int kOpacityTimingMode = 1;

const bool g_rotationRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_RotationFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

QN_RotationFX::QN_RotationFX()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    ellipseRatio.SetMapping(kRatioStep, 0.0f);
}

void QN_RotationFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, ellipseRatio);
    WriteParam(archive, ellipseAngle);
    WriteParam(archive, reverse);
    QN_CentralBased::Write(archive);
}

bool QN_RotationFX::Read(InArchive& archive, int)
{
    if (!ReadParam(archive, ellipseRatio, ParamRead::Notifying) ||
        !ReadParam(archive, ellipseAngle, ParamRead::Raw) ||
        !ReadParam(archive, reverse, ParamRead::Raw))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_CentralBased::Read(archive, baseVersion);
}

void QN_RotationFX::AdvanceTime(float t)
{
    QN_FX_Constructor::AdvanceTime(t);
    // The whole running total is negated, not the latest step: a total of 0.3 gives 0.3 or -0.3,
    // so switching reverse during a run mirrors the angle reached so far.
    m_angle = reverse.value == 0 ? speed.Total() : -speed.Total();
}

std::array<float, 4> QN_RotationFX::CoordTransform() const
{
    // The ellipse's ratio divides: a ratio of 0 would make the turn infinite.
    const float ratio = ellipseRatio.Result() == 0.0f ? 1.0f : ellipseRatio.Result();
    D3DXMATRIX turn = RotationZ(m_angle);
    // Multiplying one entry and dividing the other by the same ratio keeps their product, and so
    // the determinant stays 1 and areas are preserved. At a quarter turn with ratio 0.5, the pair
    // 1 and -1 becomes 0.5 and -2.
    turn._12 *= ratio;
    turn._21 /= ratio;
    const float axes = DegreesToRadians(static_cast<float>(ellipseAngle.value));
    // D3DX matrices act on row vectors from left to right: the ellipse's axes are turned onto the
    // coordinate axes, the elliptical turn is applied, and the axes are turned back. With an
    // ellipse angle of 0 both outer turns are the identity.
    const D3DXMATRIX placed = RotationZ(-axes) * turn * RotationZ(axes);
    return {placed._11, placed._12, placed._21, placed._22};
}

RotationValues QN_RotationFX::Values() const
{
    RotationValues values = {};
    const std::array<float, 4> transform = CoordTransform();
    for (int i = 0; i < 4; ++i)
        values.coordTransform[i] = transform[i];
    const std::array<float, 2> onTarget = CentreOnTarget();
    values.offset[0] = -onTarget[0];
    values.offset[1] = -onTarget[1];
    const bool fades = timing.timeMode.value == kOpacityTimingMode;
    values.mixColour[0] = values.mixColour[1] = values.mixColour[2] = 1.0f;
    // Outside that timing mode the alpha stays at 1; the intensity has no influence on the angle
    // in either case.
    values.mixColour[3] = fades ? Intensity() : 1.0f;
    return values;
}

void QN_RotationFX::ApplyEffect(QN_2D_Light& layer)
{
    const RotationValues values = Values();
    EffectHolder& effect = CompiledEffect();
    const float* m = values.coordTransform;
    SetEffectFloats(effect, "coord_transf", {m[0], m[1], m[2], m[3]});
    SetEffectFloats(effect, "offset", {values.offset[0], values.offset[1]});
    const float* mix = values.mixColour;
    SetEffectFloats(effect, "mix_color", {mix[0], mix[1], mix[2], mix[3]});
    DrawEffect(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_RotationFX::Clone() const
{
    return std::make_unique<QN_RotationFX>(*this);
}
