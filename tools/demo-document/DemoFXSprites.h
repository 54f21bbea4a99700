// The effect-drawn sprites of the demo document: an explosion and the three text layers.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// An explosion flaring now and then in the aurora's night; its gradient is stored with the
// document.
std::vector<PlacedObject> DemoFXSpriteObjects(StoredResourceManager& stored);

// The explosion's stand-in effect, under a link of ours.
const std::vector<DemoEffectLink>& DemoFXSpriteEffects();
