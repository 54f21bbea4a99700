// The code-rain layer's device half: the glyph sheet in the quad batch, the luminance of a
// 256 x 256 copy of the picture, and the frame's draw: the picture, black or nothing under the
// glyphs, which modulate the sheet's white by their colour and blend by their alpha.
#include "imagefx/layers/CodeRainLayer.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "show/quads/QuadBatch.h"
#include "show/quads/QuadBuffer.h"
#include "show/quads/TextureCopy.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"

#include <algorithm>
#include <cstring>

struct CodeRainDevice
{
    QuadBatch quads;
    TexturePtr sheet;
    // A sheet without width gives no glyph strips: nothing is drawn.
    bool hasSheet = false;
};

namespace
{
void ModulateStageZero(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}
} // namespace

void QN_MatrixCodeLight::DeviceDeleter::operator()(CodeRainDevice* device) const
{
    delete device;
}

void QN_MatrixCodeLight::LoadGlyphSheet()
{
    if (!m_device)
        m_device.reset(new CodeRainDevice);
    TextureRecord sheet;
    if (QN_DocResManager* manager = GetCurrentDocResManager())
        sheet = manager->GetImage(glyphSheet).GetFirstTexture();
    SetGlyphCount(GlyphCountOfSheet(sheet.width, sheet.height));
    m_device->sheet = sheet.texture;
    m_device->hasSheet = sheet.texture && sheet.width > 0;
    m_device->quads.SetTexture(sheet.texture);
}

// A picture that cannot be copied or read leaves a map of 0: the glyphs go dark, nothing
// breaks.
void QN_MatrixCodeLight::ReadPictureLuminance()
{
    const ImageQuad* background = GetBackgroundQuad();
    const TexturePtr copy = background ? CopyTexture(background->loaded.texture, kLuminanceSide,
                                                     kLuminanceSide, D3DFMT_A8R8G8B8)
                                       : TexturePtr();
    D3DLOCKED_RECT locked = {};
    if (!copy || FAILED(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
    {
        TakeLuminance(nullptr, 0);
        return;
    }
    TakeLuminance(static_cast<const uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch));
    copy->UnlockRect(0);
}

void QN_MatrixCodeLight::ResizeQuadBatch()
{
    if (!m_device)
        m_device.reset(new CodeRainDevice);
    m_device->quads.SetQuadCount(m_quadCount);
    m_device->quads.SetTexture(m_device->sheet);
}

void QN_MatrixCodeLight::UploadQuads()
{
    if (!m_device)
        return;
    QuadBatch& quads = m_device->quads;
    quads.LockAll();
    size_t first = 0;
    for (QuadBatch::Batch& batch : quads.Batches())
    {
        const size_t count = std::min<size_t>(batch.mesh.vertexCount, m_vertices.size() - first);
        if (batch.mesh.writePointer && count > 0)
            std::memcpy(batch.mesh.writePointer, &m_vertices[first], count * sizeof(DX_V::PCT));
        first += count;
    }
    quads.UnlockAll();
}

void QN_MatrixCodeLight::DrawRainOver(bool keep)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    const ScreenView* view = CurrentViewSlot::Get();
    if (!device || !view)
        return;
    if (backgroundMode.value == kBackgroundPicture)
        QN_2D_Light::DrawBackground(keep);
    else if (backgroundMode.value == kBackgroundLuminance)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetViewTransforms(*view);
    D3DXMATRIX frame;
    D3DXMatrixIdentity(&frame);
    if (const ImageQuad* background = GetBackgroundQuad())
        frame = background->world;
    SetWorldTransform(*view, frame);
    // The quads after the frame's last glyph are fully transparent: only the glyphs are drawn.
    if (m_device && m_device->hasSheet && m_cursor)
        m_device->quads.DrawFirst(m_cursor->Shown());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void QN_MatrixCodeLight::RestoreDeviceObjects()
{
    QN_2D_Light::RestoreDeviceObjects();
    if (IDirect3DDevice9* device = GetCurrentDevice())
        ModulateStageZero(device);
}

void QN_MatrixCodeLight::DrawScreenQuad(const ImageQuad& quad)
{
    QN_2D_Light::DrawScreenQuad(quad);
    if (IDirect3DDevice9* device = GetCurrentDevice())
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}
