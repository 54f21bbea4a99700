// The water-ring layer: the slide's picture lies at the bottom of a pool, seen through a
// rippling surface. Drops fall at a set rate, rings spread from them, and the picture is drawn
// through the ripple field with refracted texture coordinates and the specular highlights of one
// directional light. In mode 0 the background picture alone lies under the water and the
// objects are drawn flat on top; in mode 1 the whole slide is first captured in the layer's
// render target and that image lies under the water.
//
// The record, the parameters, the drop clock and the view bookkeeping are portable; the light,
// the material and the water pass are the device file's.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "imagefx/layers/RippleField.h"
#include "show/layer/Layer.h"

// The orthographic volume of the water pass (view units of the water): one picture pixel keeps
// one target pixel, anchored at the top-left corner; a target of the picture's size sees exactly
// the water, -W / 2 to W / 2 across and -15 to 15 down.
struct WaterVolume
{
    float left, right, bottom, top;
};
WaterVolume WaterVolumeFor(float targetWidth, float targetHeight, float pictureWidth,
                           float pictureHeight, float waterWidth);

// The world matrix of the water pass: the surface lifted into the view, following the camera's
// drift and zoom that composed (the screen view's world for the grid times its view matrix)
// holds.
D3DXMATRIX WaterWorld(const D3DXMATRIX& composed, const D3DXMATRIX& waterView, float waterWidth,
                      float waterHeight, uint32_t pictureWidth, uint32_t pictureHeight);

class QN_WaterRingLight : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    // The water is 30 units deep in Z; its width follows the picture's proportions.
    static constexpr float kWaterDepth = 30.0f;

    QN_WaterRingLight();
    ~QN_WaterRingLight() override;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the nine tuning values from version 2, the mode, then
    // the layer's own record. False when the stream fails.
    bool Read(InArchive& archive, int version);

    void DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                         int count) override;
    void DrawMeshInstances(const MeshInstancesItem& item) override;
    void DrawSpriteArray(const SpriteArrayItem& item) override;
    void DrawTwoSidedMeshes(const MeshInstancesItem& item) override;
    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    void ReleaseDeviceObjects() override;
    void DrawBorders(bool skip) override;
    void DrawBackground(bool keep) override;
    void AdvanceCamera(float seconds) override;
    void SetViewQuad(const ScreenQuad& quad) override;
    void SetPicturePosition(int mode) override;
    void DrawColorQuad(const QuadBuffer* quad) override;
    void DrawScreenQuad(const ImageQuad& quad) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    void PushRenderTarget() override;
    TextureHolder PopRenderTarget(bool clear) override;
    bool NeedsRenderTarget() const override { return CapturesSlide(); }

    // The field's constants from the raw values.
    float VelocityGain() const;
    float RowFactor() const;
    float Density() const;
    float DropStrength() const;
    float Damping() const;
    float RefractionDepth() const;

    const RippleField& Ripple() const { return m_ripple; }
    RippleField& Ripple() { return m_ripple; }
    float LastDropTime() const { return m_lastDropTime; }
    const D3DXMATRIX& WaterView() const { return m_waterView; }
    const D3DXVECTOR3 EyePoint() const;

    // 0: the picture lies under the water; 1: the captured slide does. Any other value is
    // taken as 0.
    MediaParamT<int> mode{0};
    MediaParamT<unsigned int> velocityGain{0};
    MediaParamT<unsigned int> rowFactor{0};
    MediaParamT<unsigned int> density{0};
    MediaParamT<unsigned int> dropStrength{50};
    MediaParamT<unsigned int> damping{50};
    MediaParamT<unsigned int> refraction{20};
    // Drops per second, specular level and specular power.
    UINTSclaleTo<float> dropRate{30};
    UINTSclaleTo<float> specularLevel{90};
    UINTSclaleTo<float> specularPower{50};

private:
    bool CapturesSlide() const { return mode.value == 1; }
    void WriteFields(OutArchive& archive) const;
    // The eye above the water, the field's constants and its table, before a new grid.
    void PrepareRipple();
    // A flat surface with one drop, sized to the picture; no water for a picture without size.
    void RebuildRipple();
    // The water's width: 30 units across the depth, in the picture's proportions.
    float WaterWidth() const;
    // The device halves.
    void ApplyMaterial() const;
    void UpdateWaterProjection();
    void DrawGrid(const TextureHolder& texture);

    RippleField m_ripple;
    float m_lightDirection[3] = {0.5f, 1.0f, -1.0f};
    float m_lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    D3DXMATRIX m_gridWorld;
    D3DXMATRIX m_waterView;
    D3DXMATRIX m_eye;
    D3DXMATRIX m_projection;
    float m_lastDropTime = 0.0f;
};
