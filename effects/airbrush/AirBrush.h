// The air-brush family: generators whose sprites sit at points a user painted in the authoring
// tool. Every painted dab is one stroke point (a QN_Particle with its position and a few
// per-point values) and becomes one turned, textured quad, composited over the picture below by
// the generator's blend mode.
//
// QN_AirBrush holds the stroke list, its record, the sprite size and the sprite builder. It is
// never registered: it is met only as the base record of the brushes over it.
#pragma once

#include "particles/generators/GeneratorBase.h"

class QN_AirBrush : public QN_TexParticleGenerator
{
public:
    static constexpr int kVersion = 3;
    // What the family's stroke points mean beyond the generator particle's own attributes.
    enum StrokeAttribute : int
    {
        kSecondScale = 6,
        kTurnOffset = 9,
    };

    void Write(OutArchive& archive) const override;
    // The size, the stroke list in the form of the version, then the textured generator's
    // record.
    bool Read(InArchive& archive, int version);

    // The textured generator's attach, one empty batch and the mask target the masked drawing
    // composites through.
    void Attach(QN_ParticlesObj& object) override;
    // The stroke points stay where they were painted: nothing moves them over time.
    void Update(float, QN_ParticlesObj&) override {}
    // The batch drawn masked with the current frame of the first picture; nothing without one.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    bool QueryA() const override { return false; }

    // The painting tool's operation: a point with default attributes, then the sprites rebuilt.
    // The four values are the tool's; each brush keeps what it needs of them.
    virtual void AddPoint(const D3DXVECTOR3& position, float a1, float a2, float a3, float a4);

    // Batch 0 rewritten from the stroke list: one turned sprite per point, size wide and
    // size x aspect high, faded by the time line's intensity, in the first colour. Nothing
    // without a render object, when the batch cannot hold every point or cannot be locked.
    virtual void BuildSprites();

    MediaParamT<unsigned int> size{0};
    // Not stored: a brush over a picture takes the picture's height / width.
    float aspect = 1.0f;
    QN_ParticleList strokes;

protected:
    // Sizes batch i for every stroke point and locks it; false when it cannot hold them all
    // or cannot be locked.
    bool PrepareBatch(size_t i);
    float Intensity() const;
};

// The stroke list in its latest form: a uint32 count, then per point x, y, z, a uint32 count of
// 5 and the attributes in pairs (0, 5), (1, 6) ... (4, 9).
void WriteStrokeList(OutArchive& archive, const QN_ParticleList& strokes);
// The stroke list of the record version, appended to strokes: positions only (attributes at
// their defaults) in version 1; attributes 0 to 4 in version 2, whose attribute 9 is 0; the
// pairs from version 3. Entries for attributes past the tenth are read and dropped. Counts the
// rest of the record cannot hold fail the read before anything is made; on a failed read
// nothing is appended.
bool ReadStrokeList(InArchive& archive, int version, QN_ParticleList& strokes);
