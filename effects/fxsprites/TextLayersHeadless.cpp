// Without a device no picture is decoded and no effect compiled: there is no text picture and
// nothing to draw.
#include "effects/fxsprites/TextLayers.h"

TexturePtr StoredTextPicture(const RenderTextureKey&)
{
    return {};
}

void QN_StaticTextConstructor::SetTextStates() {}

void QN_StaticTextConstructor::DrawText(QN_2D_Light&, ParticleGeomArray&, const char*,
                                        const D3DXVECTOR2*)
{
}
