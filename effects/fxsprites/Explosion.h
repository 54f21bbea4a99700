// An explosion: one square sprite at a fixed place, painted by its effect from a colour
// gradient and a noise picture mixed between two colours. The noise drifts along a direction by
// the explosion's own clock and cross-fades to a newly drawn offset at each second of the view
// clock; the sprite grows and brightens while its time line fades in.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/params/ColourParams.h"
#include "document/params/DirectionParam.h"
#include "document/params/ScaledParams.h"
#include "particles/controls/FXSpriteControls.h"

#include <cstdint>

// What the explosion hands its effect's "Main" technique for a frame.
struct ExplosionEffectValues
{
    float colour1[3] = {};
    float colour2[3] = {};
    // The current noise offset and the next one, both drifted.
    float noiseShift[4] = {};
    float noiseParams[3] = {};
    // The fraction of the view clock's second and its complement: the cross-fade.
    float time[2] = {};
    // (p, 1 - p), p = 1 - intensity while fading out, else 0.
    float phase3rd[2] = {};
    // (1 - intensity) x 2 while fading in, else 0.
    float phase1st = 0.0f;
};

class QN_ExplosionConstructor : public QN_StatBaseFXCtrl
{
public:
    // Version 1 carries five legacy times in milliseconds, made into a random time line.
    static constexpr int kVersion = 3;

    // The noise parameters 0.79, 0.15 and 0.42, explosion speed 0.25, size 250 and a view clock
    // at twice real time; no effect linked (the document names it).
    QN_ExplosionConstructor();
    // Every parameter with its mapping (the direction's axes recomputed), the explosion clock's
    // state, both textures shared, the offsets, the last whole second and the draw count.
    QN_ExplosionConstructor(const QN_ExplosionConstructor& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The noise starts again from the seeded sequence's first pair and the explosion clock from
    // 0; the view clock runs on.
    void OnRestart() override;
    // The explosion clock, then the sprite at the position, grown and brightened while fading in;
    // hidden, the sprite has no size and the noise and explosion clock start again.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;
    // The compiled effect and the centring of an object not yet placed, the gradient (main
    // image) and noise (second image) textures, then the first next noise offset.
    void AcquireResources() override;
    // The noise moves on at a new second of the view clock, then the effect's values are set.
    // Without a compiled effect nothing is set and nothing drawn: false.
    bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) override;

    // A new next offset: a pair of draws of the shared sequence, either where it stands (free
    // random) or, after re-seeding it with the seed, the draw count-th pair, the count then
    // moving on.
    void DrawNextOffset();
    // The noise moves on at a new second of the view clock; then the values for the frame.
    ExplosionEffectValues PrepareEffectValues();

    UINTSclaleTo<float> noiseParam1{21};
    UINTSclaleTo<float> noiseParam2{15};
    UINTSclaleTo<float> noiseParam3{42};
    MediaDirection driftDirection{0};
    // Its time-step state is the explosion clock.
    MediaSpeedParam explosionSpeed{50};
    MediaParamT<unsigned int> seed{0};
    MediaParamT<int> freeRandom{0};
    // "color2", a COLORREF; the tint is "color1".
    SmartCOLORREF secondColour{0x000000};
    TexturePtr gradientTexture;
    TexturePtr noiseTexture;
    D3DXVECTOR2 currentOffset{0.0f, 0.0f};
    D3DXVECTOR2 nextOffset{0.0f, 0.0f};
    float lastWholeSecond = 0.0f;
    int32_t drawCount = 1;

private:
    // The values set on the compiled effect, there.
    void ApplyEffectValues(const ExplosionEffectValues& values);
};
