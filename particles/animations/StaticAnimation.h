// One picture in a fixed rectangle, coloured and faded through its effect (by default the
// built-in effect 116), its frames animated on a clock of its own, optionally backwards.
#pragma once

#include "particles/generators/PlacedGenerators.h"

class QN_StaticAnimation : public QN_SingleRectGN
{
public:
    static constexpr int kVersion = 1;
    // The built-in effect drawn with unless the document names another.
    static constexpr int kDefaultEffectId = 116;

    QN_StaticAnimation();

    void Write(OutArchive& archive) const override;
    // Both values stored as they are; the record has no version branch.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The frame animation only: the sprite was written when the object was attached.
    void Update(float time, QN_ParticlesObj& object) override;
    // "Blend_Normal" with the current frame as "Texture" and the first colour, its opacity
    // times the time line's intensity, as "Color". Nothing without an effect or a picture.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // The shader's "Color": red, green and blue of the first colour and, as alpha, its
    // opacity times the intensity.
    D3DXVECTOR4 EffectColour(float intensity) const;

    // Raw x 0.01.
    MediaSpeedParam animationSpeed{1};
    MediaParamT<int> reverse{0};
};
