// The explosion's values on its compiled effect.
#include "effects/fxsprites/Explosion.h"

// The compiled effect must exist: SetupEffect returns before this call when it does not. The
// counts are in floats and must match the arrays of ExplosionEffectValues; the names must match
// the parameters of the effect.
void QN_ExplosionConstructor::ApplyEffectValues(const ExplosionEffectValues& values)
{
    ID3DXEffect* effect = compiledEffect.Get();
    effect->SetTechnique("Main");
    effect->SetTexture("GradientTex", gradientTexture.Get());
    effect->SetTexture("NoiseTex", noiseTexture.Get());
    effect->SetFloatArray("color1", values.colour1, 3);
    effect->SetFloatArray("color2", values.colour2, 3);
    effect->SetFloatArray("noise_shift", values.noiseShift, 4);
    effect->SetFloatArray("noise_params", values.noiseParams, 3);
    effect->SetFloatArray("time", values.time, 2);
    effect->SetFloatArray("phase_3rd", values.phase3rd, 2);
    effect->SetFloat("phase_1st", values.phase1st);
}
