// The glass-ball layer: the slide is not shown flat but inside a glass ball standing in front of
// a backdrop. The whole slide is captured in the layer's render target; the border pass then
// draws the backdrop (a vertical gradient or a picture), the captured picture refracted through
// a hemisphere's bump map by the fixed-function bump-environment stage, the glass overlays, the
// stand and, for a fitted backdrop picture, black bars. The picture in the ball can scroll
// sideways or swing.
//
// The record, the parameters, the placement of the ball over its backdrop and the scroll clock
// are portable (imagefx/layers/GlassBall.h holds the maths); the textures, quads and passes are
// the device file's.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "imagefx/layers/GlassBall.h"
#include "show/layer/Layer.h"

#include <memory>
#include <vector>

struct GlassBallDevice;

class QN_GlassBallLight : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kOverlayAId = 58;
    static constexpr int kOverlayBId = 59;
    static constexpr int kStandId = 184;
    static constexpr int kBackdropId = 5;
    static constexpr int kGradientBackdrop = 0;
    static constexpr int kPictureBackdrop = 1;
    static constexpr int kStill = 0;
    static constexpr int kSwing = 3;

    QN_GlassBallLight();
    ~QN_GlassBallLight() override;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the four links, the speed (an older record's converted),
    // the placement and switches, the colours, then the layer's own record. False when the
    // stream fails.
    bool Read(InArchive& archive, int version);

    void PushViewport(int width, int height, int picturePosition) override;
    void PopViewport() override;
    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    void ReleaseDeviceObjects() override;
    void DrawBorders(bool skip) override;
    // The target is always cleared before the background picture is drawn.
    void DrawBackground(bool keep) override;
    void AdvanceCamera(float seconds) override;
    void SetViewQuad(const ScreenQuad& quad) override;
    void SetPicturePosition(int mode) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    bool NeedsRenderTarget() const override { return true; }

    const BallParams& Params() const { return m_params; }
    const BallPlacement& Placement() const { return m_placement; }
    float Swing() const { return m_swing; }
    int BallPicturePosition() const { return m_ballPosition; }
    // How far the scroll quads move the picture, as a fraction of the target's width.
    float ScrollFraction() const { return m_scrollFraction; }
    // What the transforms of a ball pass are made of now.
    BallTransformInput TransformInput(bool bumpPass) const;

    QN_ImageFileLink overlayA;
    QN_ImageFileLink overlayB;
    QN_ImageFileLink stand;
    QN_ImageFileLink backdropPicture;
    UINTSclaleTo<float> speed{33};
    MediaParamTB<POINT> ballOffset{POINT{0, 0}};
    MediaParamT<unsigned int> ballSize{100};
    MediaParamT<unsigned int> magnification{0};
    MediaParamT<int> overlayAOn{1};
    MediaParamT<int> overlayBOn{1};
    MediaParamT<int> standOn{0};
    MediaParamT<int> backdropMode{kGradientBackdrop};
    MediaParamT<int> animationMode{kSwing};
    SmartCOLORREF gradientTop{0};
    SmartCOLORREF gradientBottom{0};

protected:
    // The backdrop picture's size, as the device half loaded it.
    void SetBackdropSize(uint32_t width, uint32_t height);

private:
    void WriteFields(OutArchive& archive) const;
    // The ball's picture position for a wanted one: the wanted one with a picture backdrop,
    // fill with the gradient.
    int BallPositionFor(int wanted) const;
    void UpdateBallParams();
    // The current target: the back buffer, or the pushed view's size.
    void TargetSize(float& width, float& height) const;

    // The ball's position and the backdrop's texture for the backdrop mode.
    void ApplyBackdropMode();

    // The device halves. LoadBallResources: the overlays and the stand, the generated
    // textures, the backdrop, scroll and bar quads and the ball's and stand's vertices (false
    // when a vertex buffer cannot be made); UseBackdropTexture: the backdrop quad shows the
    // picture in backdrop mode 1, the gradient otherwise; LoadBackdropPicture: the backdrop
    // picture and its size; WritePlacementQuads: the backdrop quad and the bars written.
    bool LoadBallResources();
    void UseBackdropTexture();
    void LoadBackdropPicture();
    void WritePlacementQuads();

    BallParams m_params;
    BallPlacement m_placement;
    float m_swing = 0.0f;
    int m_ballPosition = kPictureFit;
    int m_savedBallPosition = kPictureFit;
    bool m_nestedView = false;
    ScreenQuad m_savedViewQuad;
    float m_scrollFraction = 0.0f;
    uint32_t m_backdropWidth = 0, m_backdropHeight = 0;
    struct DeviceDeleter
    {
        void operator()(GlassBallDevice* device) const;
    };
    std::unique_ptr<GlassBallDevice, DeviceDeleter> m_device;
};
