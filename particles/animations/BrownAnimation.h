// Copies of a picture wandering by Brownian motion inside a rectangular region: every item is a
// generator particle with one Brownian process, drawn at the picture's size times a factor.
#pragma once

#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/PlacedGenerators.h"

class QN_BrownAnimation : public QN_ParticleRctRgnGenerator
{
public:
    static constexpr int kVersion = 2;

    // The Brownian context points at this object's own region and parameters.
    QN_BrownAnimation();
    // The copy's context, and the Brownian processes of the items it copies, point at its own
    // members, so they never outlive what they read.
    QN_BrownAnimation(const QN_BrownAnimation& other);

    void Write(OutArchive& archive) const override;
    // The animation speed from version 2; a version 1 record keeps factor 1.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The region's attach; then no items, and one batch with its count and bounds.
    void Attach(QN_ParticlesObj& object) override;
    // The frame animation, the generator's clock and the items' processes, the items topped up
    // to the count, then their sprites written.
    void Update(float time, QN_ParticlesObj& object) override;
    // The current frame over batch 0's sprites, texture times vertex colour.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // Adds items at random places of the region while there are fewer than the count (y drawn
    // before x), and removes those beyond it from the end. No more items are kept than one
    // batch draws.
    void Populate();
    // One sprite per item: the first picture's size times the size factor, centred on the
    // item, in the first colour. Nothing without a picture or when batch 0 cannot be locked.
    void BuildSprites(QN_ParticlesObj& object);

    const BrownianContext& Context() const { return m_context; }

    MediaParamT<unsigned int> count{0};
    // Factor on the picture's pixel size: raw x 0.01.
    UINTSclaleTo<float> pictureScale;
    // The items' motion scale: raw x 0.04.
    UINTSclaleTo<float> motionScale;
    // Raw x 0.01, default factor 1.
    MediaSpeedParam animationSpeed{100};
    // Seconds between changes of direction (0.5 to 1.5 of it): raw x 0.08 + 0.25.
    UINTSclaleTo<float> changePeriod;
    // Seconds to reach a new velocity: raw x 0.02 + 0.02.
    UINTSclaleTo<float> steerTime;

private:
    void BindContext();

    BrownianContext m_context;
};
