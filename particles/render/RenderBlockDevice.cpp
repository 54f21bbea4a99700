// The render block on a device: its pictures and effects from the current
// document, the blur surface of the glow, and the drawing.
#include "particles/render/RenderBlock.h"

#include "document/device/DocResManager.h"
#include "particles/render/BatchRenderer.h"
#include "show/blur/BlurSurface.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"

struct RenderBlockDevice
{
    QVI_BlurSurface blur;
};

namespace
{
// A document's pass count drives a loop every frame: more pairs than this blur
// no further in any visible way.
constexpr int kMaxGlowPairs = 32;

// A picture size in whole pixels; nothing for a size that is negative, not a
// number or beyond 32 bits.
uint32_t WholePixels(float size)
{
    if (!(size >= 0.0f && size < 4294967296.0f))
        return 0;
    return static_cast<uint32_t>(size);
}
} // namespace

void ParticleRenderBlock::DeviceDeleter::operator()(RenderBlockDevice* device) const
{
    delete device;
}

void ParticleRenderBlock::Reset()
{
    m_textures.clear();
    QN_DocResManager* manager = GetCurrentDocResManager();
    for (const QN_ImageFileLink& link : pictures.value.links)
        m_textures.push_back(manager ? manager->GetTextures(link) : ImageTextureInfo{});
}

void ParticleRenderBlock::LoadResources()
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    m_effect.Reset();
    if (manager)
        m_effect = manager->GetEffect(effectLink);
    if (!m_device)
        m_device.reset(new RenderBlockDevice);
    QVI_BlurSurface& blur = m_device->blur;
    // Stored quietly: the surface makes its targets below, once it knows the
    // picture's size.
    blur.quality.value = blurQuality.value;
    blur.ReleaseDeviceObjects();
    const ScreenView* view = CurrentViewSlot::Get();
    blur.sourceWidth = view ? WholePixels(view->PictureWidth()) : 0;
    blur.sourceHeight = view ? WholePixels(view->PictureHeight()) : 0;
    if (blur.sourceWidth != 0 && blur.sourceHeight != 0)
        blur.CreateTargets();
    blur.effect.Reset();
    if (manager)
        blur.effect = manager->GetEffect(QN_FileLink3(kBlurEffectId, kBuiltInModule));
}

bool ParticleRenderBlock::HasBlurTargets() const
{
    return m_device && m_device->blur.Target(0) && m_device->blur.Target(1);
}

// A picture that could not be decoded draws nothing, rather than untextured quads.
void ParticleRenderBlock::Draw(QVI_ParticleSystemMech& mech, int batch, QN_2D_Light& renderer)
{
    const ImageTextureInfo* texture = FirstTexture();
    IDirect3DTexture9* picture = texture ? texture->CurrentFrame() : nullptr;
    if (!picture || !m_effect || mech.Count(batch) == 0)
        return;
    if (glowMode.value > 0)
        DrawGlow(mech, batch, renderer);
    m_effect->SetTexture("Texture0", picture);
    mech.DrawBatch(m_effect, BlendTechnique(), batch);
}

// The particles are captured with the block's own blend technique: the effect's
// current one may have been set by another system sharing it.
void ParticleRenderBlock::DrawGlow(QVI_ParticleSystemMech& mech, int batch, QN_2D_Light& renderer)
{
    if (!HasBlurTargets())
        return;
    QVI_BlurSurface& blur = m_device->blur;
    m_effect->SetTexture("Texture0", FirstTexture()->CurrentFrame());
    blur.BeginCapture(renderer);
    if (!blur.Capturing())
        return;
    mech.DrawBatch(m_effect, BlendTechnique(), batch);
    const TexturePtr blurred = blur.Apply(renderer, std::min(glowPasses.value, kMaxGlowPairs));
    ImageQuad* quad = renderer.GetBackgroundQuad();
    if (!blurred || !quad)
        return;
    const COLORREF glow = glowColour.value;
    const float rgb[3] = {(glow & 0xFF) / 255.0f, ((glow >> 8) & 0xFF) / 255.0f,
                          ((glow >> 16) & 0xFF) / 255.0f};
    m_effect->SetTexture("Texture0", blurred.Get());
    m_effect->SetFloatArray("GlowColor", rgb, 3);
    m_effect->SetFloat("GlowBrightness", glowBrightness.Result());
    if (glowMode.value >= kGlowScreen)
    {
        m_effect->SetTexture("Background", renderer.GetSourceTextureHolder().Get());
        m_effect->SetTechnique("DrawGlowScreen");
    }
    else
        m_effect->SetTechnique("DrawGlowNormal");
    renderer.DrawWithEffect(*quad, m_effect);
}
