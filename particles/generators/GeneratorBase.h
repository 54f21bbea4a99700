// The bases of the particle generators, the second particle family: scene objects that keep
// plain lists of QN_Particle records, let each particle's processes age, move and fade it, and
// write their sprites into the quad batches of their runtime object, QN_ParticlesObj.
//
// QN_ParticleGenerator holds the emission parameters, the particle lists, the clock and the
// trail emission; QN_TexParticleGenerator adds the pictures, the effect, two colours, the blend
// mode and the mask render target through which concrete generators composite their sprites.
// Neither is registered: only concrete generators are.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/objects/FileLink.h"
#include "document/objects/SceneObject.h"
#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/resources/ResourceKeys.h"
#include "particles/generators/GeneratorParticle.h"
#include "particles/generators/RateCounters.h"

#include <memory>
#include <vector>

class QN_2D_Light;
class QN_ParticlesObj;
class RenderTargetPair;

using GeneratorEffect = DX_ComPtr<ID3DXEffect>;

// The composite of a blend mode: its technique, and whether it reads the picture drawn so far
// ("Texture1" the picture, "Texture2" the mask) or the mask alone ("Texture1").
struct BlendComposite
{
    const char* technique;
    bool readsPicture;
};

// Null for a blend mode outside 0 to 3.
const BlendComposite* BlendCompositeOf(int blendMode);

// Records an object keeps for reuse in the list; a copy of the object starts without any.
template <class List>
struct SpareRecords
{
    SpareRecords() = default;
    SpareRecords(const SpareRecords&) {}
    SpareRecords& operator=(const SpareRecords&) { return *this; }
    List list;
};

class QN_ParticleGenerator : public QN_ABObj_Constructor
{
public:
    static constexpr int kVersion = 3;

    QN_ParticleGenerator();
    // Parameters with fresh listeners and recomputed results, the rate's last time, the clock
    // and both lists (every particle's processes cloned).
    QN_ParticleGenerator(const QN_ParticleGenerator& other) = default;

    void Write(OutArchive& archive) const override;
    // The record body by version: the main list's positions from version 2, the emission
    // values from version 3 (older records get lifetime 20, rate 30, size and speed 0, no
    // trail); then the scene-object record.
    bool Read(InArchive& archive, int version);

    // A QN_ParticlesObj over a clone, which attaches the clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    virtual void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) = 0;
    // Steps the clock and runs the processes of both lists; concrete generators then emit and
    // write their sprites.
    virtual void Update(float time, QN_ParticlesObj& object);
    virtual void Attach(QN_ParticlesObj& object) = 0;
    // What the render object's hit test asks; no generator here answers true.
    virtual bool Query(int, int) { return false; }
    virtual bool NeedsBackground() const { return false; }
    // The default set-up of a spawned particle: the parent's alpha, then an age limit of the
    // lifetime, a linear fade to transparent over it and a random flight of up to the speed.
    virtual void InitParticle(QN_Particle& particle, const QN_Particle& parent);
    virtual std::unique_ptr<QN_ParticleGenerator> Clone() const = 0;

    // Spawns trail particles along the path each main particle took since the last emission,
    // at the rate per main particle, when the trail flag is set: as many for each main
    // particle, and no more in all than kMaxBirthsPerUpdate nor than leaves the trail at most
    // kMaxLiveGeneratorParticles.
    void EmitTrail(float time);
    // The clock: the time since its last time, at most 0.2 s, times the speed factor.
    float AdvanceClock(float time) { return speedFactor.Advance(time); }

    UINTSclaleTo<float> lifetime;
    PerSecondCounter rate;
    UINTSclaleTo<float> size;
    UINTSclaleTo<float> speed;
    MediaParamT<int> trailFlag{0};
    // Not stored: a read generator runs at raw 50, factor 1.
    MediaSpeedParam speedFactor{50};
    QN_ParticleList particles;
    QN_ParticleList trail;

protected:
    // The particles that died in either list, kept for the next births of both (never more
    // than the most that lived at once); a copy of the generator starts without any.
    SpareRecords<QN_ParticleList> m_dead;
};

class QN_TexParticleGenerator : public QN_ParticleGenerator
{
public:
    static constexpr int kVersion = 3;
    enum BlendMode : int
    {
        kBlendNormal = 0,
        kBlendScreen = 1,
        kBlendColorDodge = 2,
        kBlendSum = 3,
    };

    // A new mask-target key (a new GUID) for every object made.
    QN_TexParticleGenerator();
    // The links, colours and flags, the pictures and the effect (a reference of its own to
    // each), the mask target and its key. The copy is attached to no render object.
    QN_TexParticleGenerator(const QN_TexParticleGenerator& other);

    void Write(OutArchive& archive) const override;
    // The record body by version: mirrors from version 2, the module flag from version 3.
    bool Read(InArchive& archive, int version);

    // Remembers the render object and takes the pictures of the links (module pictures when
    // the flag is set) and the compiled effect from the current document.
    void Attach(QN_ParticlesObj& object) override;
    // Screen and colour dodge read the picture drawn so far.
    bool NeedsBackground() const override;
    // The first picture link and the module flag; null and 0 without links.
    ImageInfo GetImageInfo(int) override;

    // The pair the current document keeps under the key, made at the back buffer's size;
    // false when it cannot be made (or there is no document).
    bool AcquireMaskTarget();
    // Without an effect: the texture on stage 0 and batch 0 drawn fixed-function. With one: the
    // batch drawn with "BlendMask" into the cleared mask target, then composited by the blend
    // mode; without a mask target the masked pass and the composite are skipped.
    void DrawMasked(QN_2D_Light& layer, QN_ParticlesObj& object, IDirect3DTexture9* texture);
    // Batches 0 to the last index, each with its picture's current frame, drawn with
    // "JoinMask" into the mask target cleared to transparent white. Nothing without an effect
    // or a mask target.
    void DrawJoinMask(size_t lastIndex, QN_2D_Light& layer, QN_ParticlesObj& object);
    // The composite of the mask and the picture by the blend mode, over the layer's background
    // quad; a blend mode outside 0 to 3 draws nothing.
    void SelectBlendTechnique(QN_2D_Light& layer);

    // The current frame of picture i; none without one.
    TexturePtr FrameTexture(size_t i) const;
    // The vertex colour of the first colour at its own opacity.
    uint32_t FirstColourVertex() const;

    std::vector<QN_ImageFileLink> imageLinks;
    QN_HLSLEffectFile effectLink;
    SmartColorAlpha colour1;
    SmartColorAlpha colour2;
    MediaParamT<int> blendMode{kBlendNormal};
    MediaParamT<int> verticalMirror{0};
    MediaParamT<int> horizontalMirror{0};
    int32_t moduleImages = 0;
    // Copies of the document's pictures, each with its own frame clock.
    std::vector<ImageTextures> images;
    GeneratorEffect effect;
    // Owned by the document's resource manager.
    RenderTargetPair* maskTarget = nullptr;
    RenderTextureKey targetKey;
    QN_ParticlesObj* renderObject = nullptr;
};
