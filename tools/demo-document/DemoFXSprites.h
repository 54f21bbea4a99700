// The effect-drawn sprites of the demo document: an explosion and the three text layers.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// An explosion flaring now and then in the aurora's night, and over the dunes a title, a line
// scrolling along their foot and a link; the explosion's gradient and the texts' pictures are
// stored with the document.
std::vector<PlacedObject> DemoFXSpriteObjects(StoredResourceManager& stored);

// The explosion's and the text layers' stand-in effects, each under a link of ours.
const std::vector<DemoEffectLink>& DemoFXSpriteEffects();
