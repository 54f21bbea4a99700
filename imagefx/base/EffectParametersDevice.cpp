/*
 * Passes named values to a compiled effect and copies the layer's source texture onto its
 * background quad. The setters skip an empty holder, so callers need no test of their own, and
 * their results are not reported. The copy draws directly on the device, not through an effect.
 */
#include "imagefx/base/EffectParameters.h"

#include "document/device/CurrentDevice.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenViewDevice.h"

void SetEffectFloat(EffectHolder& effect, const char* name, float value)
{
    if (effect)
        effect->SetFloat(name, value);
}

void SetEffectFloats(EffectHolder& effect, const char* name, std::initializer_list<float> values)
{
    // The count is in floats, not vectors: {x, y, z} passes 3.
    if (effect)
        effect->SetFloatArray(name, values.begin(), static_cast<UINT>(values.size()));
}

void SetEffectFloats(EffectHolder& effect, const char* name, const float* values,
                     unsigned int count)
{
    if (effect)
        effect->SetFloatArray(name, values, count);
}

void SetEffectMatrix(EffectHolder& effect, const char* name, const D3DXMATRIX& matrix)
{
    if (effect)
        effect->SetMatrix(name, &matrix);
}

void SetEffectTexture(EffectHolder& effect, const char* name, const TextureHolder& texture)
{
    if (effect)
        effect->SetTexture(name, texture.Get());
}

void SetEffectTechnique(EffectHolder& effect, const char* name)
{
    if (effect)
        effect->SetTechnique(name);
}

void CopyPictureDrawnSoFar(QN_2D_Light& layer)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    const ImageQuad* background = layer.GetBackgroundQuad();
    // The quad's buffer is needed as well as the quad; if anything is absent, no device state has
    // been touched yet.
    if (!device || !view || !background || !background->vertexBuffer)
        return;
    SetViewTransforms(*view);
    SetWorldTransform(*view, background->world);
    // FALSE is the value put back should the query fail.
    DWORD blending = FALSE;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, layer.GetSourceTextureHolder().Get());
    device->SetFVF(kTexturedFvfXYZ);
    // The stride has to agree with the vertex format set above, or the device would misread the
    // vertices.
    device->SetStreamSource(0, background->vertexBuffer.Get(), 0, sizeof(ScreenQuadVertex));
    device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(background->primitiveType), 0,
                          background->primitiveCount);
    // Only blending is put back; the texture, vertex format, stream and transforms stay as set
    // here, so later draws have to set their own.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blending);
}
