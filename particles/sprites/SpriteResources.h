// What the sprite objects and their controls take from the current document's resource
// manager. A build without a device (the native one) decodes no picture and compiles no
// effect: there every lookup finds nothing, the way a resource missing from a document does.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

class QN_FileLink3;

// Height / width of the link's picture; 0 without a current document or a picture.
float SpriteImageRatio(const QN_FileLink3& link);
// The compiled effect of the link, with a reference for the caller; none without one.
DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3& link);
