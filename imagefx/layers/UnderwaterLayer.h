// The underwater layer (FakeUndervater): the whole slide seen as if under water. The slide is
// always drawn into the layer's render target; after the objects, the captured image goes to the
// screen through an embedded underwater wobble, with the layer as the effect's renderer.
//
// Everything is portable: the capture, the effect's draw and the borders are the base layer's and
// the effect's, which draw nothing without a device.
#pragma once

#include "imagefx/waves/UnderwaterWobble.h"
#include "show/layer/Layer.h"

class FakeUndervater : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    // Version 1 alone held the effect's speed alone, at twice its scale; every other version
    // holds the effect's whole record.
    static constexpr int kSpeedOnlyVersion = 1;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the effect (its whole record, or from version 1 its
    // speed alone), then the layer's own record. False when the stream fails.
    bool Read(InArchive& archive, int version);

    // The base's load, then the effect takes its compiled effect (with no mask).
    void LoadBackground() override;
    // Pops the capture and draws it through the effect, then the borders unless skipped. A push
    // that found no target captured nothing: the slide was drawn to the screen as it is, and no
    // empty capture is drawn over it.
    void DrawBorders(bool skip) override;
    // The camera, then the effect's clock.
    void AdvanceCamera(float seconds) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    bool NeedsRenderTarget() const override { return true; }

    QN_UnderwaterFX& Effect() { return m_effect; }
    const QN_UnderwaterFX& Effect() const { return m_effect; }

private:
    // A version 1 record's speed, halved to the effect's own scale.
    bool ReadLegacySpeed(InArchive& archive);

    QN_UnderwaterFX m_effect;
};
