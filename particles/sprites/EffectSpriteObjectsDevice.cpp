// The glow's device half: its render target and its three passes.
#include "particles/sprites/EffectSpriteObjects.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "particles/controls/SpriteEffectControls.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/PictureRect.h"

namespace
{
constexpr int kBlendScreen = 1;
} // namespace

void QN_GlowingObj::TakeGlowTarget()
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager)
        return;
    m_glowTarget = &manager->GetRenderTargetPair(m_targetKey);
    m_glowTarget->Create(kGlowTargetSide, kGlowTargetSide);
}

bool QN_GlowingObj::DrawGlowPass(QN_2D_Light& layer)
{
    EffectHolder& effect = m_glowControl->compiledEffect;
    effect->SetTexture("Texture1", m_glowControl->glowTexture.Get());
    effect->SetTechnique("Blend_Max");
    if (FAILED(m_glowTarget->BeginRender(m_glowTarget->Current())))
        return false;
    layer.PushViewport(m_glowTarget->Width(), m_glowTarget->Height(), kPictureExact);
    GetCurrentDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    layer.DrawIndexedColoredWithEffect(geometry, effect);
    m_glowTarget->EndRender();
    layer.PopViewport();
    return true;
}

void QN_GlowingObj::Draw(QN_2D_Light& layer)
{
    QN_GlowEffectCtrl& control = *m_glowControl;
    EffectHolder& effect = control.compiledEffect;
    if (!GetCurrentDevice() || !effect)
        return;
    // A lost or never made target, a missing glow picture or picture below: no glow to
    // composite, and those passes are skipped rather than drawn into the wrong target or from
    // nothing. The sprites still draw.
    ImageQuad* background = layer.GetBackgroundQuad();
    if (control.glowTexture && m_glowTarget && m_glowTarget->HasTargets() && background)
    {
        const D3DXVECTOR4 blendColor = BlendColor();
        if (DrawGlowPass(layer))
        {
            effect->SetTechnique(control.blendMode.value == kBlendScreen ? "Blend_Screen"
                                                                         : "Blend_Normal");
            effect->SetFloatArray("BlendColor", &blendColor.x, 4);
            effect->SetTexture("Texture1", layer.GetSourceTextureHolder().Get());
            effect->SetTexture("Texture2", m_glowTarget->Current().Get());
            layer.DrawWithEffect(*background, effect);
        }
    }
    effect->SetTechnique("Common");
    effect->SetTexture("Texture1", control.spriteTexture.Get());
    layer.DrawIndexedColoredWithEffect(geometry, effect);
}
