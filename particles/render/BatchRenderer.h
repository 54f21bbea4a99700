// The runtime object of a particle system: it owns the clone of the system's
// scene object, forwards the clock and the drawing to it, and keeps the quad
// batches the system writes its particles into. A batch is a QN_SpriteArrayT (a
// frame, a vertex buffer of DX_V::PCT and the index pattern of independent
// quads) on a device; without one (the native build) its vertices live in
// memory, so everything but the drawing runs the same.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/objects/Frame.h"
#include "document/objects/RenderObject.h"
#include "document/platform/Platform.h"
#include "particles/render/QuadVertices.h"
#include "show/quads/BatchLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

class QVI_ParticleSystemCtrl;
struct ImageTextureInfo;
struct ParticleBatch;

class QVI_ParticleSystemMech : public QN_ABObj
{
public:
    // The most quads one batch holds (the reach of its 16-bit indices).
    static constexpr uint32_t kMaxQuads = kMaxSpritesPerArray;

    // Takes the clone, attaches it to this object and resets it (a continuous
    // system pre-warms).
    explicit QVI_ParticleSystemMech(std::unique_ptr<QVI_ParticleSystemCtrl> control);
    ~QVI_ParticleSystemMech() override;

    void Draw(QN_2D_Light& layer) override;
    // True exactly when the system's glow composites with the picture below (glow
    // mode 2).
    bool NeedsBackground() const override;
    void Update(float localTime) override;
    void RuntimeHookA(int) override {}
    bool HitTest(int, int) override { return false; }

    // Exactly n batches without buffers, each with a quad count of 0.
    void SetBatchCount(size_t n);
    size_t BatchCount() const { return m_batches.size(); }
    bool HasBatch(int index) const;

    // The quads the batch's buffers hold (0 for a batch that does not exist).
    uint32_t QuadCapacity(int index) const;
    // When the batch holds fewer than n quads, its buffers are made anew for n
    // (at most kMaxQuads; a refused or failed creation leaves none). Buffers
    // never shrink.
    void EnsureQuadCapacity(int index, uint32_t n);
    // EnsureQuadCapacity, the texture coordinates of the picture into every quad,
    // and the batch's count := n, or what the buffers hold when that is less.
    void ResizeBatch(int index, uint32_t n, const ImageTextureInfo& texture);
    // The base texture coordinates of the picture, mirrored by the system's
    // render block.
    QuadTexCoords BaseTexCoords(const ImageTextureInfo& texture) const;
    // Writes them into every quad the buffers hold, not only the counted ones.
    void WriteTexCoords(int index, const ImageTextureInfo& texture);

    // The batch's whole vertex buffer, locked; null for a batch that does not
    // exist, without a buffer or when the lock fails.
    DX_V::PCT* LockBatch(int index);
    // Clears the write pointer and unlocks, when locked.
    void UnlockBatch(int index);
    // The frame whose world matrix the batch is drawn with; null for a batch that
    // does not exist.
    QN_Frame* BatchFrame(int index);

    // The number of quads drawn from the batch; 0 for a batch that does not
    // exist.
    uint32_t Count(int index) const;
    // At most what the batch's buffers hold.
    void SetCount(int index, uint32_t n);

    // The colour of the system's render block, at the opacity factor, into the
    // quad.
    void WriteQuadColor(float opacity, DX_V::PCT* quad) const;

    // Draws the batch's counted quads through every pass of the effect, with the
    // technique when one is named (else the current one). Nothing without a
    // current view, a batch with buffers, quads or an effect.
    void DrawBatch(DX_ComPtr<ID3DXEffect>& effect, const char* technique, int index);

    QVI_ParticleSystemCtrl& Control() const { return *m_control; }

private:
    // A batch without buffers, of the build's own kind.
    static ParticleBatch* NewBatch();
    // The batch's buffers made anew for that many quads (the batch exists).
    void RemakeBuffers(int index, uint32_t quads);
    ParticleBatch* Batch(int index) const;

    QVI_ParticleSystemCtrl* m_control;
    struct BatchDeleter
    {
        void operator()(ParticleBatch* batch) const;
    };
    std::vector<std::unique_ptr<ParticleBatch, BatchDeleter>> m_batches;
    std::vector<uint32_t> m_counts;
};

// The vertex colour of a colour and transparency at an opacity factor, into the
// quad.
class SmartColorAlpha;
void WriteQuadColor(const SmartColorAlpha& colour, DX_V::PCT* quad, float opacity);
