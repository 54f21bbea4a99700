// The base of every full-screen image effect (QN_FX_Constructor): a scene object that re-draws
// the layer's picture through a compiled effect, either the picture drawn so far (post-process
// mode, technique "MainFX") or the layer's background picture (technique "Main"). It holds what
// every effect shares: the speed and its clock, the mode, the effect link, the texture scale,
// the effect quad, a phase, the mask kept under a key of its own, and the deformation grid.
//
// Records, parameters, the clock and every value sent to an effect are portable; taking the
// compiled effect and drawing are the Windows build's (ImageEffectDevice.cpp). Without a device
// no effect is ever held and nothing is drawn.
#pragma once

#include "document/objects/FileLink.h"
#include "document/objects/SceneObject.h"
#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "document/resources/ResourceKeys.h"
#include "imagefx/base/DeformationGrid.h"
#include "show/layer/Layer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class InArchive;
class OutArchive;

class QN_FX_Constructor : public QN_ABObj_Constructor
{
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned int kDefaultScaleRaw = 50;
    static constexpr float kScaleStep = 0.02f;
    // Hundredths of a turn, in radians.
    static constexpr float kPhaseStep = 0.0628318f;
    // The side of the mask copy a write stores with the document.
    static constexpr unsigned int kStoredMaskSide = 512;

    // The defaults; the key gets a new GUID, an empty name and flag 1.
    QN_FX_Constructor();
    // Parameters with their mappings, the clock, the key and the link are copied; the mask, the
    // compiled effect and the grid's buffers are shared.
    QN_FX_Constructor(const QN_FX_Constructor& other) = default;
    // Takes the other effect's values into this one, which keeps its own listeners: the
    // scene-object part, then the fields in their order (the speed with its clock, the mode,
    // the link, Scale, the quad's corners, the integer, the phase, the key), sharing the mask,
    // the compiled effect and the grid's buffers. A layer that embeds an effect takes the
    // values of one read from its record so. Changed values are told to their listeners.
    QN_FX_Constructor& operator=(const QN_FX_Constructor& other);

    // The whole record, after a copy of the mask was stored with the document under the key.
    void Write(OutArchive& archive) const override;
    // The record body after its header, by version: 1 keeps the constructor's Scale, 1 and 2
    // the quad and the integer value, and below 4 the phase is 0. Then the scene-object record.
    bool Read(InArchive& archive, int version);

    // Running time and last time := 0.
    void OnRestart() override;
    // The effect quad's rectangle: corner 0 and the extent to corner 3.
    void CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const override;
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // Lets the mask go and gives the key a new GUID, an empty name and flag 1.
    void RenewKey() override;
    bool QueryA() const override { return false; }

    // Takes the compiled effect of the link from the current document, then the mask.
    virtual void Attach(TextureHolder& mask);
    // Lays the grid over the quad, when the grid has buffers and the picture a size.
    virtual void UpdateGrid();
    virtual TextureHolder* GetMask() { return std::addressof(m_mask); }
    // One frame step of the clock at time t (seconds).
    virtual void AdvanceTime(float t);
    virtual void ApplyEffect(QN_2D_Light& layer) = 0;
    virtual bool IsPostProcess() const { return effectMode.value != 0; }
    // Takes the holder's texture as the mask, unless the holder is the effect's own.
    virtual void SetMask(TextureHolder& mask);
    // A new copy made by the class's copy constructor.
    virtual std::unique_ptr<QN_FX_Constructor> Clone() const = 0;

    // Whether a draw over a picture of that size would reach the target: only with a compiled
    // effect and a picture of some size. An effect that would not must not ask for the picture
    // drawn so far either, or the slide it was taken from stays black. Effects that need more
    // to draw (a picture of their own) add their conditions.
    virtual bool CanDraw(int64_t pictureWidth, int64_t pictureHeight) const;

    // The shared tail of most effects' ApplyEffect: technique, "Scale" (two floats), "Mask",
    // "Background", then the layer's background quad through the effect.
    void DrawEffect(QN_2D_Light& layer);
    // "Scale" (four floats), "Mask", "Background" and the technique, for a draw of the effect's
    // own.
    void SetCommonParams(QN_2D_Light& layer);
    // Post-process mode: the background quad through "MainFX"; otherwise the grid through
    // "Main", and nothing while the grid has no buffers.
    void DrawWithGrid(QN_2D_Light& layer);
    // The motion of the effects with a motion mode, from the running time and the phase: 2 a
    // triangle, 3 a sine, 4 value noise, any other kind 0.
    float Waveform(int kind) const;
    // The intensity of the object's current time line, 0 to 1: effects that fade with their
    // time line scale their strength by it.
    float Intensity() const;
    // The effect link := the built-in compiled effect of that resource id.
    void UseBuiltInEffect(int resourceId);

    // "Mask", "Background" (the layer's source texture) and the technique, then the layer's
    // background quad through the effect; no "Scale". Nothing when the effect cannot draw.
    void DrawWithTechnique(QN_2D_Light& layer, const char* technique);

    EffectHolder& CompiledEffect() { return m_effect; }
    const EffectHolder& CompiledEffect() const { return m_effect; }
    GridMesh& Grid() { return m_grid; }
    const GridMesh& Grid() const { return m_grid; }

    MediaSpeedParam speed;
    // Non-zero: post-process the picture drawn so far.
    MediaParamT<int> effectMode{0};
    QN_HLSLEffectFile effectLink;
    // The divisor of the texture scale.
    UINTSclaleTo<float> scale{kDefaultScaleRaw};
    // In picture pixels: where the grid lies and the rectangle the effect reports.
    MediaQuad quad;
    // Carried in records and copies; no drawing step reads it.
    MediaParamTB<int> integerValue{0};
    UINTSclaleTo<float> phase{0};
    RenderTextureKey key;

private:
    // Stores a copy of the mask with the current document under the key; nothing without a
    // mask or a document.
    void StoreMaskCopy() const;

    TextureHolder m_mask;
    EffectHolder m_effect;
    GridMesh m_grid;
};

// The technique of the shared draws.
const char* EffectTechnique(bool postProcess);

// The swing of the effects with two amounts along a waveform value w in [-1, 1]: -b at w = -1,
// a at w = 1, (a - b) / 2 in between.
float SwingBetween(float w, float a, float b);

// The four "Scale" values for a picture of width x height pixels and the Scale result s:
// (w / h / s, 1 / s, s / (w / h), s); the two-float draws take the first two. None when one of
// them would not be finite (a picture without size, a Scale of 0): the effect then keeps the
// values it had.
std::optional<std::array<float, 4>> EffectScaleValues(int64_t width, int64_t height, float s);

// The slot of the current document's stored textures under the key, made empty when absent.
// Without a current document: one empty slot that every caller shares and nobody writes.
TextureHolder& StoredTextureSlot(const RenderTextureKey& key);
