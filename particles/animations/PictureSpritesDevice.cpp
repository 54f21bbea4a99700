/*
 * Binds the first picture's current frame to stage 0 and has the layer draw the sprites of batch
 * 0.
 */
#include "particles/animations/PictureSprites.h"

#include "document/device/CurrentDevice.h"
#include "particles/generators/ParticlesObject.h"
#include "show/layer/Layer.h"

void DrawPictureSprites(const QN_TexParticleGenerator& generator, QN_2D_Light& layer,
                        QN_ParticlesObj& object)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    // Index 0 is used below for both the pictures and the batches, so neither may be empty.
    if (!device || generator.images.empty() || object.BatchCount() == 0)
        return;
    const TexturePtr frame = generator.FrameTexture(0);
    device->SetTexture(0, frame.Get());
    // Empty: the fixed-function path.
    GeneratorEffect effect = generator.effect;
    layer.DrawSpriteRange(object.batches[0], effect, 0, static_cast<int>(object.counts[0]));
}
