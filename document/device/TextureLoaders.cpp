/*
 * Decodes pictures into managed textures, which survive a device reset. In-memory sources, whether
 * resources or a blob's bytes, go through CreateTextureInMemory; picture files have their own D3DX
 * call with the settings used for module pictures.
 */
#include "document/device/TextureLoaders.h"

#include "document/device/CurrentDevice.h"
#include "document/device/ResourceModule.h"

const wchar_t kPictureResourceType[] = L"DDS";

// One level in the file's own format. D3DX_DEFAULT sizes round up to powers of two, so a 100 x 60
// picture becomes a 128 x 64 texture, which the triangle filter stretches it to fill; info still
// reports 100 x 60.
const TextureLoadParams kPictureLoad = {1, D3DFMT_UNKNOWN, D3DX_FILTER_TRIANGLE, D3DX_FILTER_NONE};

namespace
{
const TextureLoadParams kOwnSingleLevel = {1, D3DFMT_UNKNOWN, D3DX_FILTER_NONE, D3DX_FILTER_NONE};
// Builds each level down to 1 x 1: a 256 x 256 picture gives 9.
const TextureLoadParams kOwnFullChain = {D3DX_DEFAULT, D3DFMT_UNKNOWN, D3DX_FILTER_NONE,
                                         D3DX_DEFAULT};

// Success without a texture becomes a failure, so callers may use out whenever the result is a
// success.
HRESULT Outcome(HRESULT hr, const TexturePtr& out)
{
    if (FAILED(hr))
        return hr;
    return out ? S_OK : E_FAIL;
}

HRESULT LoadResourceTexture(HMODULE module, int id, const TextureLoadParams& params,
                            TexturePtr& out, D3DXIMAGE_INFO& info)
{
    LockedResource resource;
    if (!LockModuleResource(module, id, kPictureResourceType, resource))
        return E_FAIL;
    return CreateTextureInMemory(resource.bytes, resource.size, params, out, info);
}
} // namespace

TextureLoadParams FrameLoadParams(bool gifFrames)
{
    // DXT1 takes 4 bits a pixel and holds at most one bit of alpha. Without a filter the frame is
    // not scaled: texture area beyond it is transparent black.
    return {1, gifFrames ? D3DFMT_DXT1 : D3DFMT_UNKNOWN, D3DX_FILTER_NONE, D3DX_FILTER_NONE};
}

HRESULT CreateTextureInMemory(const void* bytes, UINT size, const TextureLoadParams& params,
                              TexturePtr& out, D3DXIMAGE_INFO& info)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || !bytes || size == 0)
        return E_FAIL;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, params.mipLevels, 0, params.format,
        D3DPOOL_MANAGED, params.filter, params.mipFilter, 0, &info, nullptr, &out);
    return Outcome(hr, out);
}

HRESULT CreateTextureFromPictureFile(const qvi_string& path, TexturePtr& out, D3DXIMAGE_INFO& info)
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device || path.empty())
        return E_FAIL;
    const HRESULT hr = D3DXCreateTextureFromFileExW(
        device, AsWide(path), D3DX_DEFAULT, D3DX_DEFAULT, kPictureLoad.mipLevels, 0,
        kPictureLoad.format, D3DPOOL_MANAGED, kPictureLoad.filter, kPictureLoad.mipFilter, 0, &info,
        nullptr, &out);
    return Outcome(hr, out);
}

HRESULT LoadOwnTexture(int id, TexturePtr& out, bool fullChain)
{
    D3DXIMAGE_INFO info = {};
    return LoadResourceTexture(nullptr, id, fullChain ? kOwnFullChain : kOwnSingleLevel, out, info);
}

HRESULT LoadModuleTexture(HMODULE module, int id, TexturePtr& out, D3DXIMAGE_INFO& info)
{
    return LoadResourceTexture(module, id, kPictureLoad, out, info);
}

HRESULT CreateTextureFromMemory(const void* bytes, UINT size, TexturePtr& out, D3DXIMAGE_INFO& info)
{
    return CreateTextureInMemory(bytes, size, kPictureLoad, out, info);
}
