// The flame layer without a device (the native build): the record, the switches, the fire
// quad's placement rule and the clocks run; there is no fire quad, no render state, no fire
// drawn and no distortion pass.
#include "imagefx/layers/FlameLayer.h"

struct FlameDevice
{
};

void QN_FlameLight::DeviceDeleter::operator()(FlameDevice* device) const
{
    delete device;
}

void QN_FlameLight::CreateFireQuad() {}
void QN_FlameLight::PlaceFireQuad() {}
void QN_FlameLight::DrawFire() {}

void QN_FlameLight::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
}

void QN_FlameLight::DrawBorders(bool skip)
{
    QN_2D_Light::DrawBorders(skip);
}
