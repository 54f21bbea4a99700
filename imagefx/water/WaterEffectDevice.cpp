// The water effect on a device: the bump picture's current frame from the document, and the
// parameters handed to the compiled effect before the shared draw.
#include "imagefx/water/WaterEffect.h"

#include "document/device/DocResManager.h"

void QN_WaterFX::Attach(TextureHolder& mask)
{
    // A picture without frames (a link that could not be resolved) gives no texture.
    QN_DocResManager* manager = GetCurrentDocResManager();
    m_bump = manager ? manager->GetImage(bumpLink).CurrentFrameTexture() : TextureHolder();
    QN_FX_Constructor::Attach(mask);
}

void QN_WaterFX::ApplyEffect(QN_2D_Light& layer)
{
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    const WaterParameters values = Parameters();
    ID3DXEffect& effect = *CompiledEffect().Get();
    effect.SetTexture("BumpMap", m_bump.Get());
    effect.SetFloatArray("BampTrans", values.bumpTransform, 4);
    effect.SetFloatArray("P1", values.p1, 3);
    effect.SetFloatArray("P2", values.p2, 3);
    effect.SetFloat("Time", values.time);
    effect.SetFloatArray("Direction1", values.direction1, 2);
    effect.SetFloatArray("Direction2", values.direction2, 2);
    effect.SetFloat("Shadows", values.shadows);
    effect.SetFloatArray("Vhalf", values.halfVector, 3);
    effect.SetFloatArray("Color", values.colour, 3);
    DrawEffect(layer);
}
