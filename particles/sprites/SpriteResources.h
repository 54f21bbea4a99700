// What the sprite objects and their controls take from the current document's resource
// manager. A build without a device (the native one) decodes no picture and compiles no
// effect: there every lookup finds nothing, the way a resource missing from a document does.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <memory>
#include <vector>

class QN_FileLink3;
class QN_ImageFileLink;
class ResourceBlob;

// Height / width of the link's picture; 0 without a current document or a picture.
float SpriteImageRatio(const QN_FileLink3& link);
// The compiled effect of the link, with a reference for the caller; none without one.
DX_ComPtr<ID3DXEffect> SpriteEffect(const QN_FileLink3& link);
// The inline frames of an old record, with their durations, as one picture of the current
// document, and the link that names it; none without a current document.
std::unique_ptr<QN_ImageFileLink> RegisterSpriteFrames(const std::vector<ResourceBlob>& frames,
                                                       const std::vector<float>& durations);
// An inline picture of an old record as a picture of the current document, likewise.
std::unique_ptr<QN_ImageFileLink> RegisterSpritePicture(const ResourceBlob& picture);
