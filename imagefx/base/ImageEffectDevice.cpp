// The device half of the image-effect base: the compiled effect from the document, the mask copy
// a write stores, and the shared draws. The draws set no render states of their own: the passes
// run under the layer's defaults and whatever the technique sets.
#include "imagefx/base/ImageEffect.h"

#include "document/device/DocResManager.h"
#include "show/quads/QuadBuffer.h"
#include "show/quads/TextureCopy.h"

namespace
{
constexpr UINT kScaleFloatsOfDraw = 2;
constexpr UINT kScaleFloatsOfParams = 4;

// "Scale" keeps the values it had when the picture or the Scale would make them infinite.
void SetScale(ID3DXEffect& effect, QN_2D_Light& layer, float s, UINT count)
{
    if (const auto values = EffectScaleValues(layer.GetWidth(), layer.GetHeight(), s))
        effect.SetFloatArray("Scale", values->data(), count);
}

void SetTextures(ID3DXEffect& effect, QN_2D_Light& layer, const TextureHolder& mask)
{
    effect.SetTexture("Mask", mask.Get());
    effect.SetTexture("Background", layer.GetSourceTextureHolder().Get());
}

void DrawBackgroundQuad(QN_2D_Light& layer, EffectHolder& effect)
{
    if (ImageQuad* background = layer.GetBackgroundQuad())
        layer.DrawWithEffect(*background, effect);
}
} // namespace

void QN_FX_Constructor::Attach(TextureHolder& mask)
{
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        m_effect = manager->GetEffect(effectLink);
    SetMask(mask);
}

void QN_FX_Constructor::StoreMaskCopy() const
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager || !m_mask)
        return;
    manager->GetStoredTexture(key) =
        CopyTexture(m_mask, kStoredMaskSide, kStoredMaskSide, D3DFMT_UNKNOWN);
}

void QN_FX_Constructor::DrawEffect(QN_2D_Light& layer)
{
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    SetScale(*m_effect.Get(), layer, scale.Result(), kScaleFloatsOfDraw);
    DrawWithTechnique(layer, EffectTechnique(IsPostProcess()));
}

void QN_FX_Constructor::DrawWithTechnique(QN_2D_Light& layer, const char* technique)
{
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    ID3DXEffect& effect = *m_effect.Get();
    effect.SetTechnique(technique);
    SetTextures(effect, layer, m_mask);
    DrawBackgroundQuad(layer, m_effect);
}

void QN_FX_Constructor::SetCommonParams(QN_2D_Light& layer)
{
    if (!m_effect)
        return;
    ID3DXEffect& effect = *m_effect.Get();
    SetScale(effect, layer, scale.Result(), kScaleFloatsOfParams);
    SetTextures(effect, layer, m_mask);
    effect.SetTechnique(EffectTechnique(IsPostProcess()));
}

void QN_FX_Constructor::DrawWithGrid(QN_2D_Light& layer)
{
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    if (IsPostProcess())
    {
        m_effect->SetTechnique(EffectTechnique(true));
        DrawBackgroundQuad(layer, m_effect);
        return;
    }
    if (!m_grid.HasBuffers())
        return;
    m_effect->SetTechnique(EffectTechnique(false));
    layer.DrawIndexedWithEffect(m_grid, m_effect);
}

TextureHolder& StoredTextureSlot(const RenderTextureKey& key)
{
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        return manager->GetStoredTexture(key);
    static TextureHolder noDocument;
    return noDocument;
}
