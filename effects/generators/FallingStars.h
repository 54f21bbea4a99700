// Falling stars: shooting stars that appear at random points of a region at a random pace around
// a rate, fly one way while spinning, fade in, stay, fade out and vanish, each trailing smaller
// sparks. Star cores, trail cores, star glows and trail glows are four batches, each with its own
// picture, composited over the picture through the two mask targets.
#pragma once

#include "document/params/DirectionParam.h"
#include "particles/generators/PlacedGenerators.h"

class QN_FallingStars : public QN_ParticleRctRgnGenerator
{
public:
    static constexpr int kVersion = 1;
    enum Batch : size_t
    {
        kStarCores = 0,
        kTrailCores = 1,
        kStarGlows = 2,
        kTrailGlows = 3,
        kBatchCount = 4,
    };

    QN_FallingStars();

    void Write(OutArchive& archive) const override;
    // The rate, direction and star size stored as they are, the rest notified; then the region
    // and the textured generator's record. The version is not used.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The generator's clock and processes, then EmitStars and BuildVertices.
    void Update(float time, QN_ParticlesObj& object) override;
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // Pictures and effect, the mask target, no stars of the record, four batches.
    void Attach(QN_ParticlesObj& object) override;
    // The composite re-draws the picture below from the layer's source in every blend mode,
    // so it asks for it whenever it can draw.
    bool NeedsBackground() const override;

    // Trails behind the stars, then the stars the rate gives since its last emission.
    void EmitStars();
    void BuildVertices(QN_ParticlesObj& object);

    // View units per second: raw x 8.
    UINTSclaleTo<float> starSpeed;
    // Mean stars per second: raw x 0.02.
    PerSecondCounterRnd starRate;
    // 0 degrees flies towards +x, 90 towards -y.
    MediaDirection direction;
    MediaParamT<unsigned int> starSize{0};
    // The glow sprite's side over the core's: 1 + raw x 0.04.
    UINTSclaleTo<float> glowSize;
    TimeParam shownTime;
    TimeParam fadeInTime;
    TimeParam fadeOutTime;

private:
    void MakeStar();
    void WriteStars(QN_ParticlesObj& object, float intensity);
    void WriteTrails(QN_ParticlesObj& object, float intensity);
};
