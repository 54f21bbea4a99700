/*
 * Makes a managed texture on the current device and has D3DX convert the source's top level into
 * it. A step that fails returns an empty holder, and the smart pointers release what was already
 * made.
 */
#include "show/quads/TextureCopy.h"

#include "document/device/CurrentDevice.h"

TexturePtr CopyTexture(const TexturePtr& source, UINT width, UINT height, D3DFORMAT format)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!source || !device)
        return TexturePtr();
    TexturePtr copy;
    // The first 0 asks for the full mip chain, the second for no special usage.
    if (FAILED(D3DXCreateTexture(device, width, height, 0, 0, format, D3DPOOL_MANAGED, &copy)))
        return TexturePtr();
    DX_ComPtr<IDirect3DSurface9> from;
    DX_ComPtr<IDirect3DSurface9> to;
    if (FAILED(source->GetSurfaceLevel(0, &from)) || FAILED(copy->GetSurfaceLevel(0, &to)))
        return TexturePtr();
    if (FAILED(D3DXLoadSurfaceFromSurface(to.Get(), nullptr, nullptr, from.Get(), nullptr, nullptr,
                                          D3DX_FILTER_TRIANGLE, 0)))
        return TexturePtr();
    return copy;
}
