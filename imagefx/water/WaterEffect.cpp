/*
 * Turns the water settings and the running time into the numbers the compiled effect takes. Two
 * results are kept between draws: m_direction, which follows the angle through a listener, and
 * m_bumpTransform, which AdvanceTime renews at each step. Parameters joins them with values worked
 * out on the spot from the scaled settings. A change to bumpScale therefore shows after the next
 * AdvanceTime, while the other scaled settings show at the next call of Parameters.
 */
#include "imagefx/water/WaterEffect.h"

#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/params/ParamRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const qvi_string kClassName = u"QN_WaterFX";
// k = 2 / p - 1 is infinite at p = 0, divides by zero at p = 1 and has no real root beyond 2:
// only there does "P2" take p within these bounds. Every other surface value, those of (1, 2]
// too, gives the formula's own value.
constexpr float kLowestSurface = 0.0001f;
constexpr float kHighestSurface = 0.9999f;

// For k = 9, from p = 0.2, this is (3 + 9) / 8 = 1.5. Below k = 1 the divisor turns negative: p =
// 1.6 gives k = 0.25 and the result -1.
float SurfaceSlopeOf(float k)
{
    return (std::sqrt(k) + k) / (k - 1.0f);
}

// The middle value of "P2" for the surface value p.
float SurfaceSlope(float p)
{
    const float k = 2.0f / p - 1.0f;
    const float slope = SurfaceSlopeOf(k);
    // Surface 0 makes k infinite and the slope NaN, so it fails here and is worked out again at
    // 0.0001, giving about 1.007. Surface 1 fails by k = 1, and a surface above 2 by a negative k;
    // both are taken at 0.9999, giving about 10000.
    if (k >= 0.0f && k != 1.0f && std::isfinite(slope))
        return slope;
    return SurfaceSlopeOf(2.0f / std::clamp(p, kLowestSurface, kHighestSurface) - 1.0f);
}

const bool g_waterRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_WaterFX>>(ClassRegistry::Instance(), u"QN_WaterFX");
} // namespace

QN_WaterFX::QN_WaterFX()
{
    SetMappings();
    UseBuiltInEffect(kBuiltInEffectId);
    bumpLink.SetValueQuietly(QN_FileLink3(kBuiltInBumpPictureId, kBuiltInModule).Value());
    speed.SetValue(kDefaultSpeedRaw);
    scale.SetValue(kDefaultScaleRaw);
    ListenToAngle();
    // The default angle was set before the listener was bound, so the direction has to be worked
    // out once by hand.
    UpdateDirection();
}

// m_listeners is left out of the list, so its default initialiser ties it to the copy and not to
// the source. ListenToAngle then binds the copy's own angle.
QN_WaterFX::QN_WaterFX(const QN_WaterFX& other)
    : QN_FX_Constructor(other), surface(other.surface), bumpScale(other.bumpScale),
      drift(other.drift), wavelength(other.wavelength), angle(other.angle), shadows(other.shadows),
      highlight(other.highlight), colour(other.colour), bumpLink(other.bumpLink)
{
    std::copy(std::begin(other.m_bumpTransform), std::end(other.m_bumpTransform),
              std::begin(m_bumpTransform));
    ListenToAngle();
    UpdateDirection();
}

void QN_WaterFX::SetMappings()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    surface.SetMapping(kSurfaceStep, 0.0f);
    bumpScale.SetMapping(kBumpScaleStep, 0.0f);
    drift.SetMapping(kDriftStep, 0.0f);
    wavelength.SetMapping(kWavelengthStep, kWavelengthOffset);
    shadows.SetMapping(kShadowsStep, 0.0f);
    highlight.SetMapping(kHighlightStep, 0.0f);
}

void QN_WaterFX::ListenToAngle()
{
    m_listeners.BindCallback(angle, &QN_WaterFX::OnAngleChanged);
}

// Static, with the effect passed in, because the callback is bound as a plain function.
void QN_WaterFX::OnAngleChanged(QN_WaterFX* effect)
{
    effect->UpdateDirection();
}

// A stored 4294967206 counts as -90 and gives (0, -1). Turned straight into a float it would round
// to 4294967296 and the angle would be lost.
void QN_WaterFX::UpdateDirection()
{
    // The angle is taken as a signed number, as the direction-based effects take theirs.
    const float radians = DegreesToRadians(static_cast<float>(static_cast<int32_t>(angle.value)));
    m_direction = D3DXVECTOR4(std::cos(radians), std::sin(radians), 0.0f, 0.0f);
}

void QN_WaterFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, surface);
    WriteParam(archive, bumpScale);
    WriteParam(archive, drift);
    WriteParam(archive, wavelength);
    WriteParam(archive, angle);
    WriteParam(archive, shadows);
    WriteParam(archive, highlight);
    WriteParam(archive, colour);
    WriteFileLink(archive, bumpLink);
    QN_FX_Constructor::Write(archive);
}

bool QN_WaterFX::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The order must match Write. The angle is read raw, so OnAngleChanged does not run and
    // m_direction keeps the former angle until UpdateDirection is called.
    return ReadParam(archive, surface, ParamRead::Notifying) &&
           ReadParam(archive, bumpScale, ParamRead::Notifying) &&
           ReadParam(archive, drift, ParamRead::Notifying) &&
           ReadParam(archive, wavelength, ParamRead::Notifying) &&
           ReadParam(archive, angle, ParamRead::Raw) &&
           ReadParam(archive, shadows, ParamRead::Notifying) &&
           ReadParam(archive, highlight, ParamRead::Notifying) &&
           ReadParam(archive, colour, ParamRead::Raw) && ReadFileLink(archive, bumpLink) &&
           archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

void QN_WaterFX::AdvanceTime(float t)
{
    QN_FX_Constructor::AdvanceTime(t);
    const float a = speed.Total() * kBumpTurnRate;
    const float s = bumpScale.Result();
    // The bump scale is multiplied into the turn. Raw 20 gives 0.02, so at running time 0 the
    // matrix is (0.02, 0, 0, 0.02).
    const float c = std::cos(a) * s;
    const float n = std::sin(a) * s;
    m_bumpTransform[0] = c;
    m_bumpTransform[1] = -n;
    m_bumpTransform[2] = n;
    m_bumpTransform[3] = c;
}

WaterParameters QN_WaterFX::Parameters() const
{
    const float p = surface.Result();
    // The wavelength's offset 0.001 keeps this divisor above 0 even at raw 0; raw 20 gives 0.011
    // and a factor of about -45.5.
    const float toWavelength = -0.5f / wavelength.Result();
    const float toDrift = -0.5f * drift.Result();
    // The fixed 1 and 2 keep the length above 0, so the vector can be normalised for any
    // highlight. Raw highlight 20 is 2.0, the length is 3 and the result (1/3, 2/3, 2/3).
    D3DXVECTOR3 half(1.0f, 2.0f, highlight.Result());
    D3DXVec3Normalize(&half, &half);
    const float dx = m_direction.x;
    const float dy = m_direction.y;
    WaterParameters values = {};
    std::copy(std::begin(m_bumpTransform), std::end(m_bumpTransform),
              std::begin(values.bumpTransform));
    values.p1[0] = p - 1.0f;
    values.p1[1] = -1.0f;
    values.p1[2] = p - 1.0f;
    values.p2[0] = 1.0f;
    values.p2[1] = SurfaceSlope(p);
    values.p2[2] = 1.0f;
    values.time = speed.Total() * 2.0f;
    values.direction1[0] = toWavelength * dx;
    values.direction1[1] = toWavelength * dy;
    values.direction2[0] = toDrift * dx;
    values.direction2[1] = toDrift * dy;
    values.shadows = shadows.Result();
    values.halfVector[0] = half.x;
    values.halfVector[1] = half.y;
    values.halfVector[2] = half.z;
    const std::array<float, 3> rgb = ColourFractions(colour.value);
    std::copy(rgb.begin(), rgb.end(), std::begin(values.colour));
    return values;
}

std::unique_ptr<QN_FX_Constructor> QN_WaterFX::Clone() const
{
    // This runs the copy constructor above, so the clone listens to its own angle.
    return std::make_unique<QN_WaterFX>(*this);
}
