// The water-ring layer without a device (the native build): the record, the drops and the view
// bookkeeping run; there is no light, no material and no water pass, and the wrapped draws are
// the layer's own.
#include "imagefx/layers/WaterRingLayer.h"

void QN_WaterRingLight::ApplyMaterial() const {}
void QN_WaterRingLight::UpdateWaterProjection() {}
void QN_WaterRingLight::DrawGrid(const TextureHolder&) {}

void QN_WaterRingLight::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
}

void QN_WaterRingLight::DrawBorders(bool skip)
{
    QN_2D_Light::DrawBorders(skip);
}

void QN_WaterRingLight::DrawBackground(bool keep)
{
    QN_2D_Light::DrawBackground(keep);
}

void QN_WaterRingLight::DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect,
                                        int first, int count)
{
    QN_2D_Light::DrawSpriteRange(item, effect, first, count);
}

void QN_WaterRingLight::DrawMeshInstances(const MeshInstancesItem& item)
{
    QN_2D_Light::DrawMeshInstances(item);
}

void QN_WaterRingLight::DrawSpriteArray(const SpriteArrayItem& item)
{
    QN_2D_Light::DrawSpriteArray(item);
}

void QN_WaterRingLight::DrawTwoSidedMeshes(const MeshInstancesItem& item)
{
    QN_2D_Light::DrawTwoSidedMeshes(item);
}

void QN_WaterRingLight::DrawColorQuad(const QuadBuffer* quad)
{
    QN_2D_Light::DrawColorQuad(quad);
}

void QN_WaterRingLight::DrawScreenQuad(const ImageQuad& quad)
{
    QN_2D_Light::DrawScreenQuad(quad);
}
