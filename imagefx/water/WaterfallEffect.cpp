/*
 * Moves and draws a stack of translucent colour layers, after an optional noise pass, and stores
 * the settings in document records. Attach sizes the layer list and takes the noise texture;
 * AdvanceTime turns the running time into a shift and a translucency per layer and a shift for the
 * noise; ApplyEffect sends these stored values to the compiled effect and draws the grid. A newly
 * built object therefore needs Attach before the other two, as its layer list is empty until then.
 */
#include "imagefx/water/WaterfallEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/grading/DayToNight.h"

#include <algorithm>
#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_WaterfallFX";
constexpr float kTranslucencyStep = -0.01f;
constexpr float kNoiseStep = 0.0001f;
constexpr float kThresholdStep = -0.001f;
constexpr float kSpeedStep = 0.02f;
constexpr float kAmountStep = 0.004f;
// The noise drifts a tenth of the running time along the direction, in texture-scale units.
constexpr float kNoiseDrift = 0.1f;

// The constant exists for its initialiser, which enters the class in the registry during static
// initialisation. Write puts the same kClassName into the record header, so the two names cannot
// drift apart.
const bool g_waterfallRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_WaterfallFX>>(
    ClassRegistry::Instance(), kClassName);
} // namespace

QN_WaterfallFX::QN_WaterfallFX()
{
    speed.SetMapping(kSpeedStep, 0.0f);
    amount.SetMapping(kAmountStep, 0.0f);
    // Translucency and threshold count down from 1: a raw translucency of 30 gives 1 - 30 x 0.01 =
    // 0.7, and a raw threshold of 200 gives 1 - 200 x 0.001 = 0.8.
    translucencyFactor.SetMapping(kTranslucencyStep, 1.0f);
    noiseAmplitude.SetMapping(kNoiseStep, 0.0f);
    threshold.SetMapping(kThresholdStep, 1.0f);
}

void QN_WaterfallFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
}

// Read takes the fields in this same order, so a change here needs the matching change there.
void QN_WaterfallFX::WriteFields(OutArchive& archive) const
{
    WriteParam(archive, translucencyFactor);
    WriteParam(archive, layerCount);
    WriteParam(archive, noiseAmplitude);
    WriteParam(archive, fourthValue);
    WriteParam(archive, threshold);
    WriteFileLink(archive, noiseLink);
    WriteParam(archive, baseColour);
    WriteParam(archive, drawingSwitch);
    QN_DirectionBased::Write(archive);
}

// The reads are chained: the first failure ends them, and fields already read keep their new
// values.
bool QN_WaterfallFX::Read(InArchive& archive, int)
{
    if (!ReadParam(archive, translucencyFactor, ParamRead::Notifying) ||
        !ReadParam(archive, layerCount, ParamRead::Raw) ||
        !ReadParam(archive, noiseAmplitude, ParamRead::Notifying) ||
        !ReadParam(archive, fourthValue, ParamRead::Notifying) ||
        !ReadParam(archive, threshold, ParamRead::Notifying) || !ReadFileLink(archive, noiseLink) ||
        !ReadParam(archive, baseColour, ParamRead::Raw) ||
        !ReadParam(archive, drawingSwitch, ParamRead::Raw))
        return false;
    // The base record carries a header of its own, which has to be consumed before the base reads
    // its body.
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_DirectionBased::Read(archive, baseVersion);
}

void QN_WaterfallFX::Attach(TextureHolder& mask)
{
    // The list is sized only here, so a count changed later takes effect at the next Attach. Added
    // layers hold zeros until AdvanceTime fills them.
    m_layers.resize(std::min(layerCount.value, kMaxLayers));
    m_noise = CurrentFrameTexture(noiseLink);
    QN_DayToNight::AttachWithGrid(*this, mask);
}

void QN_WaterfallFX::AdvanceTime(float t)
{
    QN_FX_Constructor::AdvanceTime(t);
    const float runningTime = speed.Total();
    const float travel = amount.Result();
    // The phases are spread evenly over one cycle, so the layers peak in turn. Four layers at
    // running time 1.5 have phases 1.5, 1.75, 2.0 and 2.25, hence f = 0.5, 0.75, 0 and 0.25. An
    // empty list is caught before the division.
    const float step = m_layers.empty() ? 0.0f : 1.0f / static_cast<float>(m_layers.size());
    float phase = runningTime;
    for (WaterfallLayer& layer : m_layers)
    {
        const float f = phase - std::trunc(phase);
        layer.shiftX = -direction.x * f * travel;
        layer.shiftY = -direction.y * f * travel;
        // A triangle over the cycle: 0 at f = 0, 0.5 at 0.25, 1 at 0.5, then back towards 0. The
        // value is thus near 0 when f wraps and the shift jumps back to its start.
        layer.translucency = (1.0f - std::fabs(2.0f * f - 1.0f)) * translucencyFactor.Result();
        phase += step;
    }
    // A Scale of 0 would put the noise at infinity: it stays where it was.
    const float s = scale.Result();
    // With direction x = 1, running time 10 and Scale 2 the shift is -0.1 x 10 / 2 = -0.5.
    const float driftX = -direction.x * kNoiseDrift * runningTime / s;
    const float driftY = -direction.y * kNoiseDrift * runningTime / s;
    // The test also rejects the NaN of 0 / 0, at Scale 0 before any time has run. Both components
    // are replaced together or not at all.
    if (std::isfinite(driftX) && std::isfinite(driftY))
        m_noiseShift = {driftX, driftY};
}

void QN_WaterfallFX::ApplyEffect(QN_2D_Light& layer)
{
    EffectHolder& effect = CompiledEffect();
    SetEffectTexture(effect, "Mask", *GetMask());
    SetEffectTexture(effect, "Background", layer.GetSourceTextureHolder());
    if (drawingSwitch.value != 0 || !CanDraw(layer.GetWidth(), layer.GetHeight()) ||
        !Grid().HasBuffers())
        return;
    // The slide handed this effect a cleared target: the water covers only its quad.
    if (IsPostProcess())
        CopyPictureDrawnSoFar(layer);
    if (noiseAmplitude.value > 0)
        DrawNoise(layer);
    if (!m_layers.empty())
        DrawColourLayers(layer);
}

void QN_WaterfallFX::DrawNoise(QN_2D_Light& layer)
{
    EffectHolder& effect = CompiledEffect();
    SetEffectTexture(effect, "NoiseMap", m_noise);
    SetEffectTechnique(effect, "Noise");
    SetEffectFloats(effect, "noise_shift", {m_noiseShift[0], m_noiseShift[1]});
    // Over a picture without size or at a Scale of 0 the bump scale keeps what it was.
    if (const auto values = EffectScaleValues(layer.GetWidth(), layer.GetHeight(), scale.Result()))
        SetEffectFloats(effect, "bump_scale", {(*values)[0], (*values)[1]});
    SetEffectFloat(effect, "noise_amplitude", noiseAmplitude.Result());
    layer.DrawIndexedWithEffect(Grid(), effect);
}

void QN_WaterfallFX::DrawColourLayers(QN_2D_Light& layer)
{
    EffectHolder& effect = CompiledEffect();
    SetEffectTechnique(effect, "ColorWaves");
    const std::array<float, 3> colour = ColourFractions(baseColour.value);
    SetEffectFloats(effect, "base_color", {colour[0], colour[1], colour[2]});
    SetEffectFloat(effect, "treshold", threshold.Result());
    // Colour and threshold are the same for every pass and are set once; shift and translucency
    // are sent again before each draw, because the passes share one compiled effect.
    for (const WaterfallLayer& waves : m_layers)
    {
        SetEffectFloats(effect, "shift", {waves.shiftX, waves.shiftY});
        SetEffectFloat(effect, "transluency", waves.translucency);
        layer.DrawIndexedWithEffect(Grid(), effect);
    }
}

std::unique_ptr<QN_FX_Constructor> QN_WaterfallFX::Clone() const
{
    return std::make_unique<QN_WaterfallFX>(*this);
}
