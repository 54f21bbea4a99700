// The glass-ball layer without a device (the native build): the record, the placement over the
// backdrop, the scroll clock and the swing follow the view and the time as on Windows; there
// are no textures, quads or passes, and the backdrop picture has no size.
#include "imagefx/layers/GlassBallLayer.h"

struct GlassBallDevice
{
};

void QN_GlassBallLight::DeviceDeleter::operator()(GlassBallDevice* device) const
{
    delete device;
}

bool QN_GlassBallLight::LoadBallResources()
{
    return true;
}

void QN_GlassBallLight::UseBackdropTexture() {}
void QN_GlassBallLight::LoadBackdropPicture() {}
void QN_GlassBallLight::WritePlacementQuads() {}

void QN_GlassBallLight::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
}

void QN_GlassBallLight::ReleaseDeviceObjects()
{
    QN_2D_Light::ReleaseDeviceObjects();
}

void QN_GlassBallLight::DrawBorders(bool) {}

void QN_GlassBallLight::DrawBackground(bool)
{
    QN_2D_Light::DrawBackground(false);
}
