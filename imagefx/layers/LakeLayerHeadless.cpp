// The lake layer without a device (the native build): the record, the geometry and the turning
// bump matrix follow the picture and the clock as on Windows; there are no textures, buffers or
// passes, and the picture alone is drawn (which the native build does not do either).
#include "imagefx/layers/LakeLayer.h"

struct LakeDevice
{
};

void FakeLake2D::DeviceDeleter::operator()(LakeDevice* device) const
{
    delete device;
}

void FakeLake2D::InitMesh() {}
void FakeLake2D::UploadMesh() {}
void FakeLake2D::MakeColourQuads() {}
void FakeLake2D::SetColourQuadRGB() {}
void FakeLake2D::BuildWaveTexture() {}
void FakeLake2D::MakeMirrorCopy() {}
void FakeLake2D::TakeStoredBumpTexture() {}
void FakeLake2D::StoreBumpTexture() const {}
void FakeLake2D::SetupBumpPass() {}

void FakeLake2D::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
}

void FakeLake2D::DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int furtherValue)
{
    QN_2D_Light::DrawIndexedQuad(item, setupValue, furtherValue);
}

void FakeLake2D::DrawBackground(bool keep)
{
    QN_2D_Light::DrawBackground(keep);
}
