#include "effects/generators/Smoke.h"

#include "document/device/CurrentDevice.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"

void QN_Smoke::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const TexturePtr frame = FrameTexture(0);
    if (!device || !effect || !frame || object.BatchCount() == 0)
        return;
    // An effect shared with other objects may have been left at another technique.
    effect->SetTechnique(effect->GetTechnique(0));
    device->SetTexture(0, frame.Get());
    layer.DrawSpriteRange(object.batches[0], effect, 0, static_cast<int>(object.counts[0]));
}
