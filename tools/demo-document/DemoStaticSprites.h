// The static sprites, flowers, discharge strips and grass of the demo document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// A lamp on the lighthouse, a flower and a meadow's grass by the lake and a crackling spark over
// the hearth; their pictures are stored with the document.
std::vector<PlacedObject> DemoStaticSprites(StoredResourceManager& stored);

// They draw through the layer's own sprite pipeline: no stand-in effect.
const std::vector<DemoEffectLink>& DemoStaticSpriteEffects();
