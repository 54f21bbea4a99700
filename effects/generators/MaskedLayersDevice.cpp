/*
 * Renders the core and glow sprites one after the other into the two targets of the generator's
 * mask pair, then blends both masks over the picture so far in one pass. The glow pass follows a
 * swap of the pair, so the core mask stays intact while the glows are drawn. All tests for missing
 * resources come before the first change of effect or device state.
 */
#include "effects/generators/MaskedLayers.h"

#include "document/device/CurrentDevice.h"
#include "document/device/RenderTargetPair.h"
#include "particles/generators/GeneratorBase.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/PictureRect.h"

namespace
{
// Transparent black: where no sprite lands the composite keeps the picture as it is.
constexpr D3DCOLOR kClearMask = 0x00000000;

void DrawBatches(QN_2D_Light& layer, QN_TexParticleGenerator& generator, QN_ParticlesObj& object,
                 const std::vector<MaskedBatch>& batches)
{
    for (const MaskedBatch& masked : batches)
    {
        // The layer lists are fixed while an object's batch count can vary, so an entry without a
        // batch is passed over and the rest still draw.
        if (masked.batch >= object.BatchCount())
            continue;
        const TexturePtr frame = generator.FrameTexture(masked.image);
        generator.effect->SetTexture("Texture1", frame.Get());
        layer.DrawSpriteRange(object.batches[masked.batch], generator.effect, 0,
                              static_cast<int>(object.counts[masked.batch]));
    }
}
} // namespace

bool CanDrawMaskedLayers(const QN_TexParticleGenerator& generator)
{
    return generator.effect && generator.FrameTexture(0) && generator.maskTarget &&
           generator.maskTarget->HasTargets();
}

void DrawMaskedLayers(QN_2D_Light& layer, QN_TexParticleGenerator& generator,
                      QN_ParticlesObj& object, const MaskedLayers& layers)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    RenderTargetPair* pair = generator.maskTarget;
    ImageQuad* background = layer.GetBackgroundQuad();
    if (!device || !CanDrawMaskedLayers(generator) || !background)
        return;
    generator.effect->SetTechnique("BlendMask_Max");
    // A failed start returns before the viewport is pushed, so there is nothing to pop on this
    // path.
    if (FAILED(pair->BeginRender(pair->Current())))
        return;
    layer.PushViewport(pair->Width(), pair->Height(), kPictureExact);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearMask, 1.0f, 0);
    DrawBatches(layer, generator, object, layers.cores);
    // Keeps hold of the core mask through the glow pass. From here pair->Current() is the glow
    // target, hence Current() goes to Texture2 and this texture to Texture3 below.
    const TexturePtr cores = pair->Swap();
    // This clears the target swapped in, not the finished cores; without it the glows would mix
    // with that target's earlier contents.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearMask, 1.0f, 0);
    DrawBatches(layer, generator, object, layers.glows);
    pair->EndRender();
    layer.PopViewport();

    generator.effect->SetTechnique("Main");
    generator.effect->SetTexture("Texture1", layer.GetSourceTextureHolder().Get());
    generator.effect->SetTexture("Texture2", pair->Current().Get());
    generator.effect->SetTexture("Texture3", cores.Get());
    layer.DrawWithEffect(*background, generator.effect);
}
