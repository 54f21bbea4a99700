// The textured generators' device half: the masked sprite passes into the mask target and the
// composites of the mask over the picture by blend mode.
#include "particles/generators/GeneratorBase.h"

#include "document/device/CurrentDevice.h"
#include "document/device/RenderTargetPair.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/PictureRect.h"

namespace
{
constexpr D3DCOLOR kClearMask = 0x00000000;
constexpr D3DCOLOR kClearJoinMask = 0x00FFFFFF;
} // namespace

void QN_TexParticleGenerator::DrawMasked(QN_2D_Light& layer, QN_ParticlesObj& object,
                                         IDirect3DTexture9* texture)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || object.BatchCount() == 0)
        return;
    const QN_SpriteArrayT& batch = object.batches[0];
    const int count = static_cast<int>(object.counts[0]);
    if (!effect)
    {
        device->SetTexture(0, texture);
        GeneratorEffect none;
        layer.DrawSpriteRange(batch, none, 0, count);
        return;
    }
    // Without the mask's textures there is nothing to draw into and nothing to composite.
    if (!maskTarget || !maskTarget->HasTargets())
        return;
    effect->SetTechnique("BlendMask");
    if (FAILED(maskTarget->BeginRender(maskTarget->Current())))
        return;
    layer.PushViewport(maskTarget->Width(), maskTarget->Height(), kPictureExact);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearMask, 1.0f, 0);
    effect->SetTexture("Texture1", texture);
    layer.DrawSpriteRange(batch, effect, 0, count);
    maskTarget->EndRender();
    layer.PopViewport();
    SelectBlendTechnique(layer);
}

void QN_TexParticleGenerator::DrawJoinMask(size_t lastIndex, QN_2D_Light& layer,
                                           QN_ParticlesObj& object)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !effect || !maskTarget || !maskTarget->HasTargets())
        return;
    effect->SetTechnique("JoinMask");
    if (FAILED(maskTarget->BeginRender(maskTarget->Current())))
        return;
    layer.PushViewport(maskTarget->Width(), maskTarget->Height(), kPictureExact);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearJoinMask, 1.0f, 0);
    for (size_t i = 0; i <= lastIndex && i < object.BatchCount(); ++i)
    {
        const TexturePtr frame = FrameTexture(i);
        effect->SetTexture("Texture1", frame.Get());
        layer.DrawSpriteRange(object.batches[i], effect, 0, static_cast<int>(object.counts[i]));
    }
    maskTarget->EndRender();
    layer.PopViewport();
}

void QN_TexParticleGenerator::SelectBlendTechnique(QN_2D_Light& layer)
{
    const BlendComposite* composite = BlendCompositeOf(blendMode.value);
    ImageQuad* background = layer.GetBackgroundQuad();
    // An unknown blend mode has no composite: drawing with whatever technique the effect was
    // left at would put the mask pass itself over the picture.
    if (!composite || !effect || !maskTarget || !background)
        return;
    effect->SetTechnique(composite->technique);
    IDirect3DTexture9* mask = maskTarget->Current().Get();
    if (composite->readsPicture)
    {
        effect->SetTexture("Texture1", layer.GetSourceTextureHolder().Get());
        effect->SetTexture("Texture2", mask);
    }
    else
    {
        effect->SetTexture("Texture1", mask);
    }
    layer.DrawWithEffect(*background, effect);
}
