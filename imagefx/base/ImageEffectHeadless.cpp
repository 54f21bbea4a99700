// The image-effect base without a device (the native build): no compiled effect is taken, no
// mask copy made and nothing drawn. Records, parameters and the clock run as on Windows.
#include "imagefx/base/ImageEffect.h"

void QN_FX_Constructor::Attach(TextureHolder& mask)
{
    SetMask(mask);
}

void QN_FX_Constructor::StoreMaskCopy() const {}

void QN_FX_Constructor::DrawEffect(QN_2D_Light&) {}

void QN_FX_Constructor::SetCommonParams(QN_2D_Light&) {}

void QN_FX_Constructor::DrawWithGrid(QN_2D_Light&) {}

void QN_FX_Constructor::DrawWithTechnique(QN_2D_Light&, const char*) {}

TextureHolder& StoredTextureSlot(const RenderTextureKey&)
{
    static TextureHolder noDocument;
    return noDocument;
}
