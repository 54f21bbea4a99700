// The water effect (QN_WaterFX): the picture seen through moving water. A bump picture, turning
// slowly with the running time, bends the look-up of the picture; two drift vectors along a
// direction move the surface; a colour, a shadow strength, a highlight and two refraction
// constants complete what the compiled effect is given.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

// What QN_WaterFX sends to its compiled effect besides the shared parameters.
struct WaterParameters
{
    float bumpTransform[4]; // "BampTrans": the bump map's 2 x 2 turn, scaled
    float p1[3];            // "P1"
    float p2[3];            // "P2"
    float time;             // "Time" = running time x 2
    float direction1[2];    // "Direction1" = -0.5 / wavelength x direction
    float direction2[2];    // "Direction2" = -0.5 x drift x direction
    float shadows;          // "Shadows"
    float halfVector[3];    // "Vhalf" = the unit vector of (1, 2, highlight)
    float colour[3];        // "Color": red, green and blue of the colour
};

class QN_WaterFX : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 90;
    static constexpr int kBuiltInBumpPictureId = 89;
    static constexpr unsigned int kDefaultSpeedRaw = 50;
    static constexpr float kSpeedStep = 0.02f;
    static constexpr unsigned int kDefaultScaleRaw = 30;
    static constexpr unsigned int kDefaultSurfaceRaw = 20;
    static constexpr unsigned int kDefaultBumpScaleRaw = 20;
    static constexpr unsigned int kDefaultDriftRaw = 20;
    static constexpr unsigned int kDefaultWavelengthRaw = 20;
    static constexpr unsigned int kDefaultAngle = 40;
    static constexpr float kSurfaceStep = 0.0001f;
    static constexpr float kBumpScaleStep = 0.001f;
    static constexpr float kDriftStep = 0.00025f;
    static constexpr float kWavelengthStep = 0.0005f;
    static constexpr float kWavelengthOffset = 0.001f;
    static constexpr float kShadowsStep = 0.01f;
    static constexpr float kHighlightStep = 0.1f;
    // Radians the bump map turns per unit of running time.
    static constexpr float kBumpTurnRate = 4.5f;

    // The built-in effect 90 and bump picture 89, speed 1.0, Scale 0.6, angle 40.
    QN_WaterFX();
    // Copies the base and every field with its mapping; the bump texture starts empty until the
    // copy's own Attach; the direction is recomputed from the angle, so that an angle read
    // without notification takes effect in the clone.
    QN_WaterFX(const QN_WaterFX& other);
    QN_WaterFX& operator=(const QN_WaterFX&) = delete;

    void Write(OutArchive& archive) const override;
    // The fields, then the base header and body. No field depends on the version.
    bool Read(InArchive& archive, int version);

    // The bump texture := the current frame of the bump picture (empty when the picture has no
    // frame), then the compiled effect and the mask.
    void Attach(TextureHolder& mask) override;
    // The frame step, then the bump map's turn for the new running time.
    void AdvanceTime(float t) override;
    // The water parameters and the bump texture, then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // direction := (cos, sin) of the angle: the water turns the other way from the effects
    // placed by a direction, so 90 points down the picture.
    void UpdateDirection();
    // What ApplyEffect sends.
    WaterParameters Parameters() const;

    // Feeds "P1" and "P2".
    UINTSclaleTo<float> surface{kDefaultSurfaceRaw};
    // Scales the bump map's turn, "BampTrans".
    UINTSclaleTo<float> bumpScale{kDefaultBumpScaleRaw};
    UINTSclaleTo<float> drift{kDefaultDriftRaw};
    UINTSclaleTo<float> wavelength{kDefaultWavelengthRaw};
    // The direction of the drift, in degrees.
    MediaParamT<unsigned int> angle{kDefaultAngle};
    UINTSclaleTo<float> shadows{0};
    UINTSclaleTo<float> highlight{0};
    SmartCOLORREF colour;
    QN_ImageFileLink bumpLink;

    const D3DXVECTOR4& Direction() const { return m_direction; }
    const TextureHolder& BumpTexture() const { return m_bump; }

private:
    static void OnAngleChanged(QN_WaterFX* effect);
    void SetMappings();
    // Binds the listener that keeps the direction following the angle.
    void ListenToAngle();

    ControlList<QN_WaterFX> m_listeners{this};
    TextureHolder m_bump;
    float m_bumpTransform[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 m_direction{1.0f, 0.0f, 0.0f, 0.0f};
};
