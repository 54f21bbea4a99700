/*
 * Maps a running time to the factor that both light effects multiply into their strength; the
 * blink is derived from the pulse, so changing the pulse's rate changes both.
 */
#include "imagefx/light/LightShapes.h"

#include "document/maths/Noise.h"

#include <cmath>

namespace
{
constexpr float kPulseRate = 0.2f;
constexpr float kFlickerRate = 10.0f;
constexpr int kFlickerOctaves = 2;
constexpr double kFlickerWavelength = 75.0;
constexpr double kFlickerPersistence = 0.5;
} // namespace

float LightPulse(float t)
{
    return (std::sin(kPulseRate * t) + 1.0f) * 0.5f;
}

float LightBlink(float t)
{
    // At time 0 the pulse is exactly 0.5, so the blink starts dark.
    return LightPulse(t) > 0.5f ? 1.0f : 0.0f;
}

float LightFlicker(float t)
{
    const double noise =
        ValueNoise1D(kFlickerOctaves, t * kFlickerRate, kFlickerWavelength, kFlickerPersistence);
    return static_cast<float>((noise + 1.0) * 0.5);
}
