// The code-rain layer without a device (the native build): the grid steps and the frame's
// vertices are written as on Windows; there is no glyph sheet (two glyphs), the luminance of a
// picture that is not there is all 0, and nothing is drawn.
#include "imagefx/layers/CodeRainLayer.h"

struct CodeRainDevice
{
};

void QN_MatrixCodeLight::DeviceDeleter::operator()(CodeRainDevice* device) const
{
    delete device;
}

void QN_MatrixCodeLight::LoadGlyphSheet()
{
    SetGlyphCount(GlyphCountOfSheet(0, 0));
}

void QN_MatrixCodeLight::ReadPictureLuminance()
{
    TakeLuminance(nullptr, 0);
}

void QN_MatrixCodeLight::ResizeQuadBatch() {}
void QN_MatrixCodeLight::UploadQuads() {}
void QN_MatrixCodeLight::DrawRainOver(bool) {}

void QN_MatrixCodeLight::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
}

void QN_MatrixCodeLight::DrawScreenQuad(const ImageQuad& quad)
{
    QN_2D_Light::DrawScreenQuad(quad);
}
