/*
 * Writes the quads of sprites drawn with their control's compiled effect, for a glowing object and
 * for one whose control sets the effect up. Each constructor binds the geometry to the control
 * before acquiring its resources. From then on Update moves the sprites and writes their quads,
 * and Draw hands the same geometry to the layer.
 */
#include "particles/sprites/EffectSpriteObjects.h"

#include "document/platform/PlatformServices.h"
#include "document/timelines/Timing.h"
#include "particles/controls/FXSpriteControls.h"
#include "particles/controls/SpriteEffectControls.h"
#include "show/layer/Layer.h"

QN_GlowingObj::QN_GlowingObj(std::unique_ptr<QN_GlowEffectCtrl> control)
    : QN_ABObj(std::move(control)), m_glowControl(static_cast<QN_GlowEffectCtrl*>(Owned()))
{
    // The key must be complete before TakeGlowTarget, which looks the pair up by it; the new guid
    // keeps two objects from sharing one target.
    m_targetKey.name.clear();
    m_targetKey.flag = true;
    GetPlatformServices().NewGuid(m_targetKey.guid);
    geometry.Bind(*m_glowControl);
    m_glowControl->AcquireResources();
    TakeGlowTarget();
}

QN_GlowingObj::~QN_GlowingObj() = default;

void QN_GlowingObj::Update(float localTime)
{
    m_glowControl->PrepareFrame();
    geometry.Update(localTime);
    geometry.FillQuads(*m_glowControl);
}

D3DXVECTOR4 QN_GlowingObj::BlendColor() const
{
    // The red byte is the lowest: 0x0080FF gives red 1.0, green about 0.5 and blue 0.
    const COLORREF glow = m_glowControl->glowColour.value;
    const float alpha =
        m_glowControl->timing.Current()->GetIntensity() * m_glowControl->glowStrength.Result();
    return D3DXVECTOR4(GetRValue(glow) / 255.0f, GetGValue(glow) / 255.0f, GetBValue(glow) / 255.0f,
                       alpha);
}

QN_FXObj::QN_FXObj(std::unique_ptr<QN_BaseFXCtrl> control)
    : QN_ABObj(std::move(control)), m_control(static_cast<QN_BaseFXCtrl*>(Owned()))
{
    geometry.Bind(*m_control);
    m_control->AcquireResources();
}

QN_FXObj::~QN_FXObj() = default;

void QN_FXObj::Draw(QN_2D_Light& layer)
{
    if (m_control->SetupEffect(layer, geometry))
        layer.DrawIndexedColoredWithEffect(geometry, m_control->compiledEffect);
}

void QN_FXObj::Update(float localTime)
{
    geometry.Update(localTime);
    geometry.FillQuads(*m_control);
}

void QN_FXObj::ExportStep(SpriteExportState& state, bool final)
{
    geometry.ExportFrame(state, final);
}
