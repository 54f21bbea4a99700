/*
 * Takes what generators draw with from the current document's resource manager: pictures are
 * copied out by value, while a render target pair stays the manager's and is lent by pointer. Both
 * calls look the manager up anew and take nothing without one.
 */
#include "particles/generators/GeneratorResources.h"

#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"

namespace
{
bool BackBufferSize(int& width, int& height)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return false;
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    D3DSURFACE_DESC desc = {};
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
        FAILED(backBuffer->GetDesc(&desc)))
        return false;
    width = static_cast<int>(desc.Width);
    height = static_cast<int>(desc.Height);
    return true;
}
} // namespace

bool TakeDocumentImages(const std::vector<QN_ImageFileLink>& links, bool modulePictures,
                        std::vector<ImageTextures>& images)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager)
        return false;
    const std::vector<ImageTextures*> found =
        modulePictures ? manager->GetModuleImages(links) : manager->GetImages(links);
    images.clear();
    for (const ImageTextures* image : found)
        images.push_back(*image);
    return true;
}

RenderTargetPair* TakeBackBufferSizedPair(const RenderTextureKey& key, bool& made)
{
    made = false;
    QN_DocResManager* manager = GetCurrentDocResManager();
    if (!manager)
        return nullptr;
    RenderTargetPair& pair = manager->GetRenderTargetPair(key);
    int width = 0, height = 0;
    // The && keeps Create from being called with 0 by 0 when the back buffer can't be read. The
    // pair is returned even then, so callers must go by made, not by the pointer.
    made = BackBufferSize(width, height) && pair.Create(width, height);
    return &pair;
}
