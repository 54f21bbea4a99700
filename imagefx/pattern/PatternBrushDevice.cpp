// The pattern brush on a device: the pattern's frames from the document, and the parameters
// handed to the compiled effect before the shared draw.
#include "imagefx/pattern/PatternBrush.h"

#include "document/device/DocResManager.h"

void QN_PatternBrush::LoadPattern()
{
    // Without a current document the brush keeps the pattern it already has.
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager)
        return;
    const ImageTextures& image = patternLink.GetExtension() == u".dll"
                                     ? manager->GetModuleImage(patternLink)
                                     : manager->GetImage(patternLink);
    // The lists are copied out of the manager's image, so TakePattern can adjust the durations
    // without changing what the manager holds.
    TakePattern({image.textures, image.durations, image.width, image.height});
}

void QN_PatternBrush::ApplyEffect(QN_2D_Light& layer)
{
    if (!CompiledEffect())
        return;
    ID3DXEffect& effect = *CompiledEffect().Get();
    const std::array<float, 4> mix = MixColour();
    effect.SetFloatArray("mix_color", mix.data(), 4);
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    // The result is dereferenced untested because CanDraw has just found a value for the same
    // width and height.
    const PatternParameters values = *Parameters(layer.GetWidth(), layer.GetHeight());
    // CanDraw judges the pattern by its width and height, not by its list of frames, so the index
    // is checked here before the look-up.
    if (FrameIndex() < Pattern().textures.size())
        effect.SetTexture("Pattern", Pattern().textures[FrameIndex()].Get());
    effect.SetFloatArray("scale", values.scale, 2);
    effect.SetFloatArray("offset", values.offset, 2);
    effect.SetFloatArray("coord_transf", values.transform, 4);
    DrawEffect(layer);
}
