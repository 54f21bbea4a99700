// The heat distortion without a device (the native build): no quad, no bump texture and no
// effect, so it neither steps nor draws; its proportions follow the picture all the same.
#include "imagefx/layers/BumpDistortion.h"

struct BumpDistortion::Device
{
};

void BumpDistortion::DeviceDeleter::operator()(Device* device) const
{
    delete device;
}

bool BumpDistortion::LoadResources()
{
    return false;
}

void BumpDistortion::Draw(QN_2D_Light&, const TextureHolder&) {}
void BumpDistortion::SendValues() {}
void BumpDistortion::WriteQuad(uint32_t, uint32_t) {}

bool BumpDistortion::HasEffect() const
{
    return false;
}
