/*
 * Draws batch 0 with the effect's own technique, after giving it the current frame and the colour
 * faded by the time line.
 */
#include "particles/animations/StaticAnimation.h"

#include "document/timelines/Timing.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"

void QN_StaticAnimation::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    if (!effect || images.empty() || object.BatchCount() == 0)
        return;
    const TexturePtr frame = FrameTexture(0);
    const D3DXVECTOR4 colour = EffectColour(timing.Current()->GetIntensity());
    effect->SetTechnique("Blend_Normal");
    effect->SetTexture("Texture", frame.Get());
    // The vector's four floats lie in a row, so the address of x passes them all.
    effect->SetFloatArray("Color", &colour.x, 4);
    layer.DrawSpriteRange(object.batches[0], effect, 0, static_cast<int>(object.counts[0]));
}
