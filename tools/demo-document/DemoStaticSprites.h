// The static sprites, flowers, discharge strips and grass of the demo document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// A lamp on the lighthouse, a flower and a meadow's grass by the lake and a crackling spark over
// the hearth, an arc across the night city; their pictures are stored with the document.
std::vector<PlacedObject> DemoStaticSprites(StoredResourceManager& stored);

// The arc's glow effect; the others draw through the layer's own sprite pipeline.
const std::vector<DemoEffectLink>& DemoStaticSpriteEffects();
