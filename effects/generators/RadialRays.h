// A star of rays: textured strips from the generator's position outwards, spread around the
// full circle, turning, turning backwards or swinging to and fro. Random rays take seeded
// lengths and gaps from the program's shared random generator, the same in every frame, and
// leave that generator where one draw of its own would have. Drawn through the mask and the
// blend composite of the textured generators.
#pragma once

#include "document/params/ScaledParams.h"
#include "particles/generators/PlacedGenerators.h"
#include "particles/generators/SpriteQuads.h"

#include <vector>

class QN_RadialRays : public QN_StaticGenerator
{
public:
    static constexpr int kVersion = 1;
    enum RotationMode : int
    {
        kTurn = 0,
        kTurnBackwards = 1,
        kSwing = 2, // any other value turns
    };

    QN_RadialRays();

    void Write(OutArchive& archive) const override;
    // The record of any version: the plain values and the speed stored as they are, the three
    // scaled values set.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The static generator's attach, the mask target, one batch and the rays built once.
    void Attach(QN_ParticlesObj& object) override;
    // The rotation clock steps and the star turns by the rotation mode.
    void Update(float time, QN_ParticlesObj& object) override;
    // The rays rebuilt, then drawn masked with the picture the image index names; nothing for
    // an index outside the picture links.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // The ray quads of this frame at the time line's intensity, into batch 0 when it can be
    // locked.
    void BuildRays(QN_ParticlesObj& object);
    // The ray quads at the intensity in the timing mode. Draws from the shared random generator
    // as a rebuild does: one value kept, then with random rays the seed, two draws per ray, and
    // the kept value as the seed afterwards. None for a count of 0 or more than one batch holds.
    // Every draw rebuilds them: they are made in a buffer of the object, valid until the next.
    const std::vector<SpriteQuad>& RayQuads(float intensity, int timingMode);
    // The angle of the star for the rotation clock's running time r: -r when turning
    // backwards, sin(r) x the swing amplitude when swinging, else r.
    float RotationAngle() const;

    MediaParamT<unsigned int> rayLength{0};
    MediaParamT<unsigned int> rayWidth{0};
    MediaParamT<unsigned int> rayCount{0};
    // Which picture link textures the rays, 0 the first.
    MediaParamT<int> imageIndex{0};
    MediaParamT<int> randomRays{0};
    MediaParamT<unsigned int> seed{0};
    // 1 - raw / 100: the shortest random ray as a part of the ray length, and the narrowest gap
    // as a part of the even step.
    UINTSclaleTo<float> lengthVariation;
    // Raw x 0.02.
    MediaSpeedParam rotationSpeed{1};
    MediaParamT<int> rotationMode{kTurn};
    // 1 - raw / 100: the part of the size or opacity the time line does not take away.
    UINTSclaleTo<float> fadeDepth;
    // Raw x 0.02 radians.
    UINTSclaleTo<float> swingAmplitude;
    // Set by every update; the identity until the first.
    D3DXMATRIX rotation;

private:
    std::vector<SpriteQuad> m_rayQuads;
};
