// The runtime object of every particle generator: it owns the generator's clone, forwards the
// frame's update and draw to it, and holds the quad batches the generator writes its sprites
// into, one per picture, with each sprite's bounding rectangle and each batch's sprite count.
#pragma once

#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "particles/generators/SpriteQuads.h"
#include "show/quads/SpriteArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QN_Particle;
class QN_ParticleGenerator;
class SmartColorAlpha;

class QN_ParticlesObj : public QN_ABObj
{
public:
    // Takes over the generator clone and attaches it at once.
    explicit QN_ParticlesObj(std::unique_ptr<QN_ParticleGenerator> generator);
    ~QN_ParticlesObj() override;

    void Draw(QN_2D_Light& layer) override;
    // False while disabled, else the generator's answer.
    bool NeedsBackground() const override;
    void Update(float localTime) override;
    bool HitTest(int x, int y) override;
    // The bounds of every sprite, batch by batch.
    void CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const override;

    // As many batches, bounds lists and counts (new counts 0).
    void SetBatchCount(size_t count);
    // Batch i holds n sprites: its buffers are made again only when it never held as many, and
    // it keeps n bounds and the count n. A count no batch can hold (more than
    // kMaxSpritesPerArray) leaves the batch without buffers and with nothing to draw. False for
    // an index past the batches, or when the batch cannot hold n.
    bool ResizeBatch(size_t i, uint32_t n);
    // Locks the whole vertex buffer of batch i; false past the batches, without a buffer or
    // when the lock fails.
    bool LockBatch(size_t i);
    // Clears batch i's write pointer and unlocks it.
    void UnlockBatch(size_t i);
    // Writes sprite j of locked batch i and its bounds. Nothing is written, and false, for an
    // index past the batches or past the sprites the batch counts and holds, or while the
    // batch is not locked.
    bool SetQuad(size_t i, size_t j, const SpriteQuad& quad);
    // The particle as an upright square of its scale x size, its alpha x f x the colour's
    // opacity.
    bool PutSprite(size_t i, size_t j, const QN_Particle& particle, float size, float f,
                   const SmartColorAlpha& colour);
    // The particle in batch 0, its scale x the width and height factors, turned by its angle.
    bool PutRotatedSprite(size_t j, const QN_Particle& particle, float widthFactor,
                          float heightFactor, float f, const SmartColorAlpha& colour);

    QN_ParticleGenerator& Generator() const { return *m_generator; }
    size_t BatchCount() const { return batches.size(); }

    std::vector<QN_SpriteArrayT> batches;
    std::vector<std::vector<ViewRect>> bounds;
    std::vector<uint32_t> counts;

private:
    QN_ParticleGenerator* m_generator;
};

// The quad PutRotatedSprite writes: centred on the particle, its scale x the width factor wide
// and x the height factor high, turned about z by its angle, in the sprite colour.
SpriteQuad RotatedSpriteQuad(const QN_Particle& particle, float widthFactor, float heightFactor,
                             float f, const SmartColorAlpha& colour);
// The alpha of a sprite: the particle's alpha x f x the colour's opacity byte / 255.
float SpriteAlpha(const QN_Particle& particle, float f, const SmartColorAlpha& colour);
