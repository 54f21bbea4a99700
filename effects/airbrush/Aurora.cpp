/*
 * Draws a painted stroke as a band of sprites whose height, alpha and position follow three sine
 * waves. Each update advances the three clocks and then rebuilds batch 0, evaluating the waves at
 * the stroke parameter kept in every point's life-fraction attribute. Drawing uses the batch as
 * last built, so points added between updates appear only after the next one.
 */
#include "effects/airbrush/Aurora.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "particles/generators/ParticlesObject.h"

#include <cmath>

namespace
{
constexpr float kWaveSpeedScale = 0.03f;
constexpr float kAmplitudeScale = 0.01f;
// Raw 0 is one stroke unit per radian, so no wavelength divides by 0.
constexpr float kWavelengthOffset = 1.0f;
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

const bool g_auroraRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_Aurora>>(ClassRegistry::Instance(), u"QN_Aurora");

// The phase is the stroke parameter over the wavelength plus the clock's running total. A raw
// wavelength of 9 maps to 10, so at s = 20 the phase is 2 radians ahead of the clock.
float Wave(float amplitude, float s, const UINTSclaleTo<float>& wavelength,
           const MediaSpeedParam& clock)
{
    return amplitude * std::sin(s * (1.0f / wavelength.Result()) + clock.Total());
}
} // namespace

QN_Aurora::QN_Aurora()
{
    for (MediaSpeedParam* clock : {&heightWaveSpeed, &alphaWaveSpeed, &swaySpeed})
        clock->SetMapping(kWaveSpeedScale, 0.0f);
    heightAmplitude.SetMapping(kAmplitudeScale, 0.0f);
    alphaAmplitude.SetMapping(kAmplitudeScale, 0.0f);
    for (UINTSclaleTo<float>* wavelength : {&heightWavelength, &alphaWavelength, &swayWavelength})
        wavelength->SetMapping(1.0f, kWavelengthOffset);
}

void QN_Aurora::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_Aurora", kVersion);
    WriteParam(archive, height);
    WriteParam(archive, heightWaveSpeed);
    WriteParam(archive, heightAmplitude);
    WriteParam(archive, heightWavelength);
    WriteParam(archive, alphaWaveSpeed);
    WriteParam(archive, alphaAmplitude);
    WriteParam(archive, alphaWavelength);
    WriteParam(archive, swaySpeed);
    WriteParam(archive, swayAmplitude);
    WriteParam(archive, swayWavelength);
    WriteParam(archive, swayDirection);
    QN_AirBrush::Write(archive);
}

// The fields must be read in the order Write stores them. The chain stops at the first failure,
// and the values read before it stay in the object.
bool QN_Aurora::Read(InArchive& archive, int)
{
    constexpr ParamRead kRaw = ParamRead::Raw;
    constexpr ParamRead kNotifying = ParamRead::Notifying;
    int baseVersion = 0;
    return ReadParam(archive, height, kRaw) && ReadParam(archive, heightWaveSpeed, kRaw) &&
           ReadParam(archive, heightAmplitude, kNotifying) &&
           ReadParam(archive, heightWavelength, kNotifying) &&
           ReadParam(archive, alphaWaveSpeed, kRaw) &&
           ReadParam(archive, alphaAmplitude, kNotifying) &&
           ReadParam(archive, alphaWavelength, kNotifying) && ReadParam(archive, swaySpeed, kRaw) &&
           ReadParam(archive, swayAmplitude, kNotifying) &&
           ReadParam(archive, swayWavelength, kNotifying) &&
           ReadParam(archive, swayDirection, kRaw) && archive.ReadRecordHeader(baseVersion) &&
           QN_AirBrush::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_Aurora::Clone() const
{
    return std::make_unique<QN_Aurora>(*this);
}

void QN_Aurora::Attach(QN_ParticlesObj& object)
{
    // Calls the textured generator directly, passing over the air brush's own Attach, so the batch
    // and the mask target are set up here.
    QN_TexParticleGenerator::Attach(object);
    object.SetBatchCount(1);
    AcquireMaskTarget();
}

void QN_Aurora::Update(float time, QN_ParticlesObj&)
{
    // All three clocks step before the rebuild, so the sprites show the waves at the present time.
    // The returned steps are not needed because the waves use the running totals.
    heightWaveSpeed.Advance(time);
    alphaWaveSpeed.Advance(time);
    swaySpeed.Advance(time);
    BuildSprites();
}

void QN_Aurora::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    if (imageLinks.empty())
        return;
    DrawJoinMask(0, layer, object);
    SelectBlendTechnique(layer);
}

void QN_Aurora::AddPoint(const D3DXVECTOR3& position, float a1, float a2, float a3, float a4)
{
    QN_Particle point(position.x, position.y, position.z);
    point.attributes[QN_Particle::kScale] = a1;
    point.attributes[QN_Particle::kAlpha] = a2;
    point.attributes[QN_Particle::kAngle] = a3;
    // This attribute holds the point's place along the stroke, not an age: BuildSprites passes it
    // to the waves as s.
    point.attributes[QN_Particle::kLifeFraction] = a4;
    strokes.push_back(std::move(point));
}

D3DXVECTOR3 QN_Aurora::SwayDirection() const
{
    // The signed cast comes first so that a stored negative angle survives. The unsigned value
    // 4294967206 becomes -90 degrees and gives the direction (0, -1, 0); converted straight to
    // float it would be a huge angle.
    const float angle =
        static_cast<float>(static_cast<int32_t>(swayDirection.value)) * kRadiansPerDegree;
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    D3DXVECTOR3 direction(1.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&direction, &direction, &turn);
    return direction;
}

AuroraSprite QN_Aurora::SpriteAt(float s, const D3DXVECTOR3& direction) const
{
    AuroraSprite sprite;
    sprite.sway = direction * Wave(swayAmplitude.Result(), s, swayWavelength, swaySpeed);
    // Alpha and height swing around 1, sway around 0. A raw height amplitude of 50 maps to 0.5, so
    // the sprite moves between half and one and a half times the set height.
    sprite.alpha = 1.0f + Wave(alphaAmplitude.Result(), s, alphaWavelength, alphaWaveSpeed);
    sprite.height = (1.0f + Wave(heightAmplitude.Result(), s, heightWavelength, heightWaveSpeed)) *
                    static_cast<float>(height.value);
    return sprite;
}

void QN_Aurora::BuildSprites()
{
    // Success leaves the batch locked with room for every point, so the loop can count k up
    // unchecked and must be followed by the unlock.
    if (!PrepareBatch(0))
        return;
    const D3DXVECTOR3 direction = SwayDirection();
    const float width = static_cast<float>(size.value);
    size_t k = 0;
    for (QN_Particle& point : strokes)
    {
        const AuroraSprite sprite =
            SpriteAt(point.attributes[QN_Particle::kLifeFraction], direction);
        // The sprite is placed from the point itself, so the point is moved for the call and then
        // put back. Without this the sway would add up from frame to frame; restoring a copy also
        // avoids the rounding of subtracting it again.
        const D3DXVECTOR3 stored = point.position;
        point.position += sprite.sway;
        renderObject->PutRotatedSprite(k++, point, width, sprite.height, sprite.alpha, colour1);
        point.position = stored;
    }
    renderObject->UnlockBatch(0);
}
