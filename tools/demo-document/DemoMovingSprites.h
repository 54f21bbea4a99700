// The demo's wandering and pulsing sprites: fish and god rays on the reef, birds over the dunes,
// glints on the pool, and on a moor of their own a ghost on a random time line in drifting fog
// under lightning flashes.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <cstdint>
#include <vector>

namespace DemoShades
{
// A dark moor at night: low hills under a deep blue sky with a faint moon glow.
void Moor(float u, float v, uint8_t* rgb);
} // namespace DemoShades

// Their pictures are stored with the document.
std::vector<PlacedObject> DemoMovingSprites(StoredResourceManager& stored);

// They draw through the layer's own sprite pipeline: no stand-in effect.
const std::vector<DemoEffectLink>& DemoMovingSpriteEffects();
