// Pictures into textures: the program's own "DDS" resources, a module's, and encoded pictures
// in memory or in files. Every texture is created on the current device in the managed pool,
// so a device reset does not lose it.
//
// The HRESULT loaders answer the creation error when creation fails, S_OK when a texture
// resulted, and E_FAIL when none did (no device, resource not found, no bytes).
#pragma once

#include "document/device/TextureRecord.h"
#include "document/platform/Platform.h"

// How D3DX builds a texture from a picture: one level or a chain, the format, the filters.
struct TextureLoadParams
{
    UINT mipLevels;
    D3DFORMAT format;
    DWORD filter;
    DWORD mipFilter;
};

// One level in the picture's own format, scaled with the triangle filter when the device needs
// another size: module pictures, stored pictures and picture files.
extern const TextureLoadParams kPictureLoad;
// One level, no filtering: frame files (in DXT1 for ".gif" frames).
TextureLoadParams FrameLoadParams(bool gifFrames);

HRESULT CreateTextureInMemory(const void* bytes, UINT size, const TextureLoadParams& params,
                              TexturePtr& out, D3DXIMAGE_INFO& info);
HRESULT CreateTextureFromPictureFile(const qvi_string& path, TexturePtr& out, D3DXIMAGE_INFO& info);

// The program's own "DDS" picture id: one level unfiltered, or a full chain with the default
// mip filter.
HRESULT LoadOwnTexture(int id, TexturePtr& out, bool fullChain);
// The "DDS" picture id of module (null: the program's own).
HRESULT LoadModuleTexture(HMODULE module, int id, TexturePtr& out, D3DXIMAGE_INFO& info);
// An encoded picture in memory.
HRESULT CreateTextureFromMemory(const void* bytes, UINT size, TexturePtr& out,
                                D3DXIMAGE_INFO& info);

// "DDS", the resource type of the program's and the modules' pictures and meshes.
extern const wchar_t kPictureResourceType[];
