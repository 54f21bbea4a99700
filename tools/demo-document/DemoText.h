// The demo's text objects: pictures of text (the player never renders text) drawn through the
// text effect on the tiles slide.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// A title with its shadow over a rounded panel near the top, a line of text scrolling through
// a band across the middle, and a link near the bottom; their pictures stored with the
// document.
std::vector<PlacedObject> DemoTextObjects(StoredResourceManager& stored);

// The text effect, collected by the writes of the objects that name it.
const std::vector<DemoEffectLink>& DemoTextEffects();
