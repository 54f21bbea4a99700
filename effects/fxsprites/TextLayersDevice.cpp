// The text layers' draws on the device: the sprite through the technique, drawn by the layer.
#include "effects/fxsprites/TextLayers.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "particles/sprites/SpriteGeometry.h"
#include "show/layer/Layer.h"

// Gives an empty pointer when no resource manager is current, so callers must accept having no
// picture.
TexturePtr StoredTextPicture(const RenderTextureKey& key)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    return manager ? manager->GetStoredTexture(key) : TexturePtr();
}

void QN_StaticTextConstructor::SetTextStates()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    // Texture and vertex colour are multiplied, so a tint carried by the vertices colours the
    // picture. The source blend factor is not set here and stays as the device has it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void QN_StaticTextConstructor::DrawText(QN_2D_Light& layer, ParticleGeomArray& geometry,
                                        const char* technique, const D3DXVECTOR2* scroll)
{
    // The pointer is used at once, so a compiled effect must exist before this is called.
    ID3DXEffect* effect = compiledEffect.Get();
    effect->SetTechnique(technique);
    effect->SetTexture("Texture1", textPicture.Get());
    // x and y are adjacent floats, so the address of x hands over the pair.
    if (scroll)
        effect->SetFloatArray("Scroll", &scroll->x, 2);
    layer.DrawIndexedColoredWithEffect(geometry, compiledEffect);
}
