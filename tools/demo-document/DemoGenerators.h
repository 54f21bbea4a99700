// The demo's generator effects: the program's name in a glowing animated font over the aurora, a
// plant swaying on the dunes and a slowly turning star of rays round the sun in the dunes' sky,
// their pictures drawn by the picture maker and stored with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// The three objects, each on its slide, their pictures stored in the resources.
std::vector<PlacedObject> DemoGeneratorObjects(StoredResourceManager& stored);

// The plant's sway, stored under a path of ours; the rays draw through the air brushes' stored
// mask-and-blend stand-in.
const std::vector<DemoEffectLink>& DemoGeneratorEffects();
