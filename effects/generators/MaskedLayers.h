// The two-layer masked draw of the glowing generators (fireworks, lightning, falling stars): the
// core sprites are drawn into one mask target and the glow sprites into the other, each target
// cleared to transparent black and every sprite kept at the brightest of what overlaps it; then
// both layers are composited over the picture below in one pass over the background quad.
#pragma once

#include <cstddef>
#include <vector>

class QN_2D_Light;
class QN_ParticlesObj;
class QN_TexParticleGenerator;

// A batch of the render object and the picture link whose current frame textures it.
struct MaskedBatch
{
    size_t batch;
    size_t image;
};

struct MaskedLayers
{
    std::vector<MaskedBatch> cores;
    std::vector<MaskedBatch> glows;
};

// The core sprites of batch 0 and the glow sprites of batch 1, both with the first picture;
// made once, so that a draw allocates nothing.
inline const MaskedLayers& CoresAndGlowsOfTheFirstPicture()
{
    static const MaskedLayers layers{{{0, 0}}, {{1, 0}}};
    return layers;
}

// Whether the generator has what the draw needs of its own: its effect, its first picture and
// both mask textures.
// Only then may it ask for the picture drawn so far, which its composite draws again: a
// generator that asked for it and drew nothing would leave the slide without its picture.
bool CanDrawMaskedLayers(const QN_TexParticleGenerator& generator);

// Draws nothing without what CanDrawMaskedLayers asks for or without a background quad: the
// generator's clocks run on regardless. A batch past the object's batches is skipped.
void DrawMaskedLayers(QN_2D_Light& layer, QN_TexParticleGenerator& generator,
                      QN_ParticlesObj& object, const MaskedLayers& layers);
