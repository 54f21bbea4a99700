// A separable Gaussian blur on the GPU: the owner captures a picture into the first of two
// small render targets, the blur effect runs alternating vertical and horizontal passes between
// them, and the owner draws the result from the first target. The targets are smaller than the
// source by the quality percentage, which makes the blur cheaper and wider. Its targets live in
// the default pool, so it registers with the current document's device-loss registry.
//
// The renderer it draws through is the layer (QN_2D_Light): it needs PushViewport, PopViewport,
// GetBackgroundQuad and DrawWithEffect, taken as a template so that any renderer with them
// serves.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/resources/LosableObject.h"
#include "document/params/TypedParameter.h"
#include "document/platform/Platform.h"
#include "document/device/RenderTargetPair.h"
#include "document/device/TextureRecord.h"
#include "show/blur/BlurPlan.h"
#include "show/view/PictureRect.h"

#include <cstdint>

class QVI_BlurSurface : public QVI_LosableObj
{
public:
    QVI_BlurSurface();
    ~QVI_BlurSurface() override;

    void ReleaseDeviceObjects() override;
    // Recreates the targets when the source has a size.
    void RestoreDeviceObjects() override;

    // Both targets at the source size reduced by the quality (at least 1 x 1), one level,
    // render target, A8R8G8B8, default pool. Every quality change calls it.
    HRESULT CreateTargets();

    // Saves render target 0 and the depth-stencil surface, binds the first target, pushes the
    // renderer's view to the target's rectangle (exact units, no camera) and clears the target to
    // transparent black. Without targets nothing is bound or pushed: the owner's draws then go
    // where they went before and Apply does nothing.
    template <class Renderer> void BeginCapture(Renderer& renderer);

    // 2 + 2 x extraPairs passes, then the saved surfaces are bound again and the view popped.
    // Answers the first target, which holds the blurred picture (empty without targets).
    template <class Renderer> TexturePtr Apply(Renderer& renderer, int extraPairs);

    uint32_t BlurWidth() const { return m_blurWidth; }
    uint32_t BlurHeight() const { return m_blurHeight; }
    const TexturePtr& Target(int index) const { return m_targets[index]; }
    bool Capturing() const { return m_capturing; }

    // Size reduction in percent, capped at 80.
    MediaParamT<unsigned int> quality;
    DX_ComPtr<ID3DXEffect> effect;
    uint32_t sourceWidth = 0;
    uint32_t sourceHeight = 0;

private:
    static void OnQualityChanged(QVI_BlurSurface* surface);
    bool BindFirstTarget();
    // Binds and clears the destination and points the effect at the source and technique.
    bool PreparePass(const BlurPass& pass);
    void SetSizeParameters();
    void RestoreSavedSurfaces();

    uint32_t m_blurWidth = 0;
    uint32_t m_blurHeight = 0;
    TexturePtr m_targets[2];
    SavedRenderTarget m_saved;
    bool m_capturing = false;
    SmartCalbackCtrl<QVI_BlurSurface> m_qualityListener;
};

template <class Renderer> void QVI_BlurSurface::BeginCapture(Renderer& renderer)
{
    if (!BindFirstTarget())
        return;
    renderer.PushViewport(static_cast<int>(m_blurWidth), static_cast<int>(m_blurHeight),
                          kPictureExact);
}

template <class Renderer> TexturePtr QVI_BlurSurface::Apply(Renderer& renderer, int extraPairs)
{
    if (!m_capturing)
        return m_targets[0];
    SetSizeParameters();
    const uint64_t passes = BlurPassCount(extraPairs);
    for (uint64_t i = 0; i < passes; ++i)
    {
        auto* quad = renderer.GetBackgroundQuad();
        if (PreparePass(BlurPassAt(i)) && quad)
            renderer.DrawWithEffect(*quad, effect);
    }
    RestoreSavedSurfaces();
    renderer.PopViewport();
    return m_targets[0];
}
