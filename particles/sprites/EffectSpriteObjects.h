// The runtime objects of the sprite controls that draw with their own compiled effect:
// QN_GlowingObj draws its sprites with a glow (the glow captured into a render target of its
// own, then composited over the picture drawn so far, then the sprites on top), and QN_FXObj
// lets its control set the effect up and draws the sprites with it when the control asks.
#pragma once

#include "document/objects/RenderObject.h"
#include "document/resources/ResourceKeys.h"
#include "particles/sprites/SpriteGeometry.h"

#include <memory>

class QN_BaseFXCtrl;
class QN_GlowEffectCtrl;
class RenderTargetPair;

class QN_GlowingObj : public QN_ABObj
{
public:
    // The glow target's side, whatever the screen's size.
    static constexpr int kGlowTargetSide = 512;

    // Takes over the control clone: the sprites bound to its count, its resources acquired,
    // and a glow target of its own from the current document, under a new key.
    explicit QN_GlowingObj(std::unique_ptr<QN_GlowEffectCtrl> control);
    ~QN_GlowingObj() override;

    // The glow pass into the glow target, the composite over the picture drawn so far, then the
    // sprite pass. Without the target's textures, the compiled effect or the glow texture
    // nothing is drawn.
    void Draw(QN_2D_Light& layer) override;
    bool NeedsBackground() const override { return true; }
    void Update(float localTime) override;

    // Red, green and blue of the glow colour and, as alpha, the glow strength times the time
    // line's intensity: the composite's "BlendColor".
    D3DXVECTOR4 BlendColor() const;

    const RenderTextureKey& TargetKey() const { return m_targetKey; }
    // Null without a current document when the object was made.
    RenderTargetPair* GlowTarget() const { return m_glowTarget; }

    ParticleGeomArray geometry;

private:
    // The pair the current document keeps under the key, made 512 x 512.
    void TakeGlowTarget();
    // Draws the sprites with the glow texture into the cleared glow target; false, and
    // nothing drawn, when the target cannot be bound.
    bool DrawGlowPass(QN_2D_Light& layer);

    QN_GlowEffectCtrl* m_glowControl;
    // Owned by the document's resource manager.
    RenderTargetPair* m_glowTarget = nullptr;
    RenderTextureKey m_targetKey;
};

class QN_FXObj : public QN_ABObj
{
public:
    // Takes over the control clone: the sprites bound to its count, its resources acquired.
    explicit QN_FXObj(std::unique_ptr<QN_BaseFXCtrl> control);
    ~QN_FXObj() override;

    // Draws the sprites with the control's compiled effect when its SetupEffect answers true.
    void Draw(QN_2D_Light& layer) override;
    void Update(float localTime) override;
    void ExportStep(SpriteExportState& state, bool final) override;

    ParticleGeomArray geometry;

private:
    QN_BaseFXCtrl* m_control;
};
