// The demo's air brushes: a curtain of aurora light and twinkling stars over the aurora, a
// bling of spinning flares at the lighthouse's lamp and painted light dabs on the tiles, their
// pictures drawn by the picture maker and their mask-and-blend effect stored with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// The four brushes on their slides, painted point by point as the authoring tool paints them.
std::vector<PlacedObject> DemoAirBrushObjects(StoredResourceManager& stored);

// The mask-and-blend stand-in they draw through, under a link of ours.
const std::vector<DemoEffectLink>& DemoAirBrushEffects();
