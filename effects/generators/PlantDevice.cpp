/*
 * Passes the plant's sway values and current picture frame to its effect and draws batch 0,
 * leaving before the effect is touched when the effect, the batch or the frame is missing.
 */
#include "effects/generators/Plant.h"

#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"

void QN_Plant::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    if (!effect || object.BatchCount() == 0)
        return;
    const TexturePtr frame = FrameTexture(0);
    if (!frame)
        return;
    const SwayValues values = EffectValues();
    effect->SetTechnique("Main");
    effect->SetTexture("Texture", frame.Get());
    effect->SetFloat("Time", values.time);
    effect->SetFloat("Frequency", values.frequency);
    effect->SetFloat("WMagnitude", values.wMagnitude);
    effect->SetFloat("BMagnitude", values.bMagnitude);
    // Reads four floats starting at x, relying on D3DXVECTOR4 holding x, y, z and w in a row.
    effect->SetFloatArray("color", &values.colour.x, 4);
    layer.DrawSpriteRange(object.batches[0], effect, 0, static_cast<int>(object.counts[0]));
}
