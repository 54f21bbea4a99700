#include "effects/generators/AnimatedFont.h"

#include "document/device/CurrentDevice.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"

#include <algorithm>

void QN_AnimatedFont::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || object.BatchCount() == 0)
        return;
    // The effect is cached and shared: its current technique is whichever another holder chose
    // last, so the font takes the one a fresh effect starts with.
    if (effect)
    {
        if (D3DXHANDLE first = effect->GetTechnique(0))
            effect->SetTechnique(first);
    }
    const size_t n = std::min<size_t>(GlyphCount(), object.counts[0]);
    for (size_t i = 0; i < n; ++i)
    {
        const TexturePtr frame = glyphs[i].CurrentFrameTexture();
        if (!frame)
            continue;
        device->SetTexture(0, frame.Get());
        layer.DrawSpriteRange(object.batches[0], effect, static_cast<int>(i), 1);
    }
}
