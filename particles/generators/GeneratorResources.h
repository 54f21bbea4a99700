// What the generators take from the current document's resource manager. A build without a
// device (the native one) has no manager to ask: there nothing is taken and nothing made.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/objects/FileLink.h"

#include <vector>

class RenderTargetPair;
struct RenderTextureKey;

// Replaces images with copies of the links' pictures (pictures of the links' modules when
// modulePictures is set), one per link in link order, each with its own frame clock. False,
// and images unchanged, without a current document.
bool TakeDocumentImages(const std::vector<QN_ImageFileLink>& links, bool modulePictures,
                        std::vector<ImageTextures>& images);
// The pair the current document keeps under the key, (re)made at the size of the device's back
// buffer; made tells whether that succeeded. Null without a current document.
RenderTargetPair* TakeBackBufferSizedPair(const RenderTextureKey& key, bool& made);
