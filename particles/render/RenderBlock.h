// The look of a particle system's particles and the operations that turn its
// particle list into pictures: the set-up of a newborn particle, one textured
// quad per particle in a batch of the system's runtime object, and the drawing
// of that batch through the particle effect, with an optional glow of the
// blurred particles beneath them.
//
// ParticleLook holds the document's fields as parameters; ParticleRenderBlock
// adds what is resolved at run time (texture records, the effect, the blur
// surface of the glow). A copy of the block is a copy of its look only: the
// runtime object's clone resolves its own resources.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/holders/ComPtr.h"
#include "document/objects/FileLink.h"
#include "document/objects/NamedFileLink.h"
#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <memory>
#include <vector>

class InArchive;
class OutArchive;
class QN_2D_Light;
class IPR_ConstantAge;
class QVI_Particle;
class QVI_ParticleList;
class QVI_ParticleSystemMech;
struct RenderBlockDevice;

class ParticleLook
{
public:
    enum BlendMode : int
    {
        kBlendNormal = 0,
        kBlendSum = 1,
    };
    enum Orientation : int
    {
        kOrientNone = 0,
        kOrientToVelocity = 1,
        kOrientBySpin = 2,
    };
    enum SpinDirection : int
    {
        kSpinPositive = 0,
        kSpinNegative = 1,
        kSpinRandom = 2,
    };

    ParticleLook();
    // Every value with fresh listeners; scaled values recomputed and announced,
    // the animation and spin clocks copied.
    ParticleLook(const ParticleLook& other) = default;
    ParticleLook& operator=(const ParticleLook&) = delete;

    // The four fades (percentages of the lifetime) that older records of several
    // systems imply; each is told when it changes.
    void SetFades(unsigned int sizeIn, unsigned int sizeOutStart, unsigned int opacityIn,
                  unsigned int opacityOutStart);

    // The name of the built-in particle picture chosen for the object; carried,
    // never drawn.
    MediaParamT<qvi_string> shapeName;
    // One texture record is made per picture link.
    QN_NamedFileLink pictures;
    QN_HLSLEffectFile effectLink;
    // The pictures' frame animation; its step clock is the animation clock.
    MediaSpeedParam animationSpeed{1};
    // 0: frames advance forwards; any other value: backwards.
    MediaParamT<int> animationMode{0};
    // Non-zero swaps the v (vertical) or u (horizontal) coordinates of every
    // quad.
    MediaParamT<int> verticalMirror{0};
    MediaParamT<int> horizontalMirror{0};
    // The quad's width in picture pixels at size factor 1.
    MediaParamT<unsigned int> particleSize{0};
    SmartColorAlpha colour;
    // Fractions of the lifetime: size and opacity grow from their start values
    // over the fade-in and move to their end values from the fade-out start to
    // death.
    UINTSclaleTo<float> sizeFadeIn{0};
    UINTSclaleTo<float> sizeFadeOutStart{100};
    UINTSclaleTo<float> opacityFadeIn{0};
    UINTSclaleTo<float> opacityFadeOutStart{100};
    QVI_JitterMediaPrm sizeJitter;
    QVI_JitterMediaPrm opacityJitter;
    MediaParamT<int> spinDirection{kSpinPositive};
    // Radians per second; the running total of its clock is the spin clock.
    MediaSpeedParam spinSpeed{0};
    QVI_JitterMediaPrm spinJitter;
    MediaParamT<int> blendMode{kBlendNormal};
    // Fractions of the particle's full size and opacity at birth and at death.
    UINTSclaleTo<float> startSize{0};
    UINTSclaleTo<float> endSize{0};
    UINTSclaleTo<float> startOpacity{0};
    UINTSclaleTo<float> endOpacity{0};
    MediaParamT<int> orientation{kOrientNone};
    // Degrees; each particle's turn lies within the spread either side of the
    // initial angle.
    MediaParamT<unsigned int> initialAngle{0};
    MediaParamT<unsigned int> angleSpread{0};
    // 0 no glow; 1 the glow blended normally; 2 and more composited with the
    // picture below.
    MediaParamT<int> glowMode{0};
    // The blur surface's size reduction in percent, handed to it when the block
    // loads.
    MediaParamT<unsigned int> blurQuality{50};
    SmartCOLORREF glowColour{0x00FFFF};
    UINTSclaleTo<float> glowBrightness{100};
    // Extra pairs of blur passes.
    MediaParamT<int> glowPasses{2};
};

class ParticleRenderBlock : public ParticleLook
{
public:
    // The version of the record body written; the owner writes it in front of the
    // body.
    static constexpr int kVersion = 7;
    // The built-in blur effect the record names, in the authoring tool's module.
    static constexpr int kBlurEffectId = 202;
    static constexpr int kGlowNormal = 1;
    // Glow modes from this one up composite with the picture below; exactly this
    // one asks the layer for that picture.
    static constexpr int kGlowScreen = 2;

    ParticleRenderBlock();
    // The look only: no texture records, no effect, the blur surface without
    // targets until Reset and LoadResources.
    ParticleRenderBlock(const ParticleRenderBlock& other);
    ~ParticleRenderBlock();

    // The record body of the given render-block version (fields a version lacks
    // keep their defaults; versions 1 to 3 derive the orientation from the spin
    // speed). False when the stream fails.
    bool Read(InArchive& archive, int version);
    // The body of the current version.
    void Write(OutArchive& archive) const;

    // One texture record per picture link, in link order, from the current
    // document.
    void Reset();
    // The effect of the effect link and the blur surface sized to the current
    // view's picture, with the blur effect, from the current document. Without a
    // current view the blur surface gets no targets.
    void LoadResources();

    // Advances the animation and spin clocks to time t and every record's frames
    // to the animation clock.
    void TimeStep(float t);
    // Sets up a newborn particle: it gets a lifetime routine of the given
    // lifetime (seconds), the routines that fade its size and opacity, its start
    // size and opacity, its spin and its turn. Draws four or five random numbers.
    void InitParticle(QVI_Particle& particle, float lifetime) const;
    // The same for a particle that already carries a lifetime routine of the
    // system's own, its last; the fades are timed by its lifetime, on whatever
    // scale its age counts.
    void InitParticle(QVI_Particle& particle, const IPR_ConstantAge& lifetime) const;
    // Rewrites the batch of the mech with one quad per particle, in list order.
    // Without a texture record nothing is written.
    void BuildVertices(const QVI_ParticleList& particles, QVI_ParticleSystemMech& mech,
                       unsigned int size, int batch) const;
    // Draws the batch with the blend technique, the glow first when there is one.
    // Without a texture record, an effect or quads nothing is drawn.
    void Draw(QVI_ParticleSystemMech& mech, int batch, QN_2D_Light& renderer);

    // The record that sizes, textures and animates the quads; null without
    // pictures.
    const ImageTextureInfo* FirstTexture() const;
    // "BlendNormal" or "BlendSum"; modes other than 0 and 1 draw as normal.
    const char* BlendTechnique() const;
    // Whether the block needs the picture drawn below it.
    bool NeedsBackground() const { return glowMode.value == kGlowScreen; }

    std::vector<ImageTextureInfo>& TextureRecords() { return m_textures; }
    const std::vector<ImageTextureInfo>& TextureRecords() const { return m_textures; }
    const DX_ComPtr<ID3DXEffect>& Effect() const { return m_effect; }
    // Whether the glow's blur surface has its targets.
    bool HasBlurTargets() const;

private:
    // Four routines: size and opacity each grow over the fade-in and move to the
    // end value from the fade-out start.
    void AddFadeRoutines(QVI_Particle& particle, float lifetime, float sizeScale,
                         float opacityScale) const;
    void DrawGlow(QVI_ParticleSystemMech& mech, int batch, QN_2D_Light& renderer);

    std::vector<ImageTextureInfo> m_textures;
    DX_ComPtr<ID3DXEffect> m_effect;
    struct DeviceDeleter
    {
        void operator()(RenderBlockDevice* device) const;
    };
    std::unique_ptr<RenderBlockDevice, DeviceDeleter> m_device;
};
