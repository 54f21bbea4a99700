// A managed copy of a texture's picture at another size or format.
#pragma once

#include "document/platform/Platform.h"
#include "document/device/TextureRecord.h"

// A new texture of width x height with a full mip chain (only level 0 filled) in the managed
// pool, level 0 of source loaded into it with the triangle filter. None when the source holder
// is empty or the copy cannot be made. D3DFMT_UNKNOWN lets D3DX choose the format.
TexturePtr CopyTexture(const TexturePtr& source, UINT width, UINT height, D3DFORMAT format);
