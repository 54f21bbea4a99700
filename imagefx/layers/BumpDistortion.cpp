#include "imagefx/layers/BumpDistortion.h"

namespace
{
constexpr unsigned int kSpeedRaw = 50;
constexpr float kSpeedScale = 0.001f;
constexpr unsigned int kStrengthRaw = 25;
constexpr float kStrengthScale = 0.002f;
constexpr unsigned int kBumpScaleRaw = 88;
constexpr float kBumpScaleStep = -0.009f;
constexpr float kBumpScaleOffset = 1.0f;
// The effect takes a twentieth of the strength parameter.
constexpr float kStrengthFactor = 0.05f;
} // namespace

BumpDistortion::BumpDistortion()
    : bumpMap(QN_FileLink3(kBumpMapId, kBuiltInModule)), effectLink(kEffectId, kBuiltInModule),
      speed(kSpeedRaw), strength(kStrengthRaw), bumpScale(kBumpScaleRaw)
{
    speed.SetMapping(kSpeedScale, 0.0f);
    strength.SetMapping(kStrengthScale, 0.0f);
    bumpScale.SetMapping(kBumpScaleStep, kBumpScaleOffset);
}

BumpDistortion::~BumpDistortion() = default;

// A picture without width keeps the bump map square rather than dividing by 0.
void BumpDistortion::SetSize(uint32_t width, uint32_t height)
{
    aspect = width == 0 ? 1.0f : static_cast<float>(height) / static_cast<float>(width);
    WriteQuad(width, height);
}

void BumpDistortion::AdvanceTime(float t)
{
    if (!HasEffect())
        return;
    StepClock(t);
    SendValues();
}

void BumpDistortion::StepClock(float t)
{
    speed.Advance(t);
}

// The bump map scrolls along the diagonal as the clock runs.
BumpDistortionValues BumpDistortion::Values() const
{
    const float running = speed.Total();
    const float scale = bumpScale.Result();
    return {strength.Result() * kStrengthFactor, {running, -running}, {scale, scale * aspect}};
}
