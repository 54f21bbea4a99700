// The demo's glowing generators and smoke: falling stars and fireworks in the aurora's night,
// lightning over the lighthouse, smoke rising from the lantern on the tiles; their pictures drawn
// by the picture maker and their stand-in effects stored under links of ours.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// The four objects, each on its slide, their pictures stored in the resources.
std::vector<PlacedObject> DemoGlowGeneratorObjects(StoredResourceManager& stored);

// The two-target mask effect of the glowing generators and the smoke's effect.
const std::vector<DemoEffectLink>& DemoGlowGeneratorEffects();
