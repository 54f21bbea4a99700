// The waterfall effect (QN_WaterfallFX): falling water over the picture, a stack of translucent
// colour layers that slide along the effect's direction and fade in and out one after another
// (technique "ColorWaves", one pass per layer), after an optional bump pass driven by a noise
// picture (technique "Noise"). Both draw through a 2 x 2 grid over the effect's quad.
#pragma once

#include "document/params/ColourParams.h"
#include "imagefx/geometric/DirectionEffect.h"

#include <array>
#include <vector>

// One colour layer: where it has slid to and how translucent it is now.
struct WaterfallLayer
{
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    float translucency = 0.0f;
};

class QN_WaterfallFX : public QN_DirectionBased
{
public:
    static constexpr int kVersion = 1;
    // More layers than this are not drawn: a document's count could otherwise ask for any
    // amount of memory, and a pass per layer.
    static constexpr unsigned int kMaxLayers = 256;

    // Translucency factor and threshold 1.0, no noise, black, speed scale 0.02, amount scale
    // 0.004, no layers, drawing on, no built-in effect.
    QN_WaterfallFX();
    QN_WaterfallFX(const QN_WaterfallFX& other) = default;

    void Write(OutArchive& archive) const override;
    // The fields in record order, then the direction base's record.
    void WriteFields(OutArchive& archive) const;
    bool Read(InArchive& archive, int version);

    // The layers (as many as the count, at most kMaxLayers), the noise picture's texture, the
    // compiled effect and the mask, then the 2 x 2 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The clock's step, then each layer's phase, shift and translucency, and the noise shift.
    void AdvanceTime(float t) override;
    // "Mask" and "Background"; unless the drawing switch is set, the noise pass (when the noise
    // is on) and a colour pass per layer. In post-process mode the picture drawn so far is
    // copied first: the passes cover only the quad.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    const std::vector<WaterfallLayer>& Layers() const { return m_layers; }
    const std::array<float, 2>& NoiseShift() const { return m_noiseShift; }
    const TextureHolder& NoiseTexture() const { return m_noise; }

    UINTSclaleTo<float> translucencyFactor{0};
    MediaParamT<unsigned int> layerCount{0};
    // "noise_amplitude"; a raw value of 0 turns the noise pass off.
    UINTSclaleTo<float> noiseAmplitude{0};
    // Carried in records and copies; no drawing step reads it.
    UINTSclaleTo<float> fourthValue{0};
    // "treshold".
    UINTSclaleTo<float> threshold{0};
    QN_ImageFileLink noiseLink;
    SmartCOLORREF baseColour{0};
    // Non-zero: the effect sets its two textures and draws nothing.
    MediaParamT<int> drawingSwitch{0};

private:
    void DrawNoise(QN_2D_Light& layer);
    void DrawColourLayers(QN_2D_Light& layer);

    std::vector<WaterfallLayer> m_layers;
    TextureHolder m_noise;
    std::array<float, 2> m_noiseShift = {0.0f, 0.0f};
};
