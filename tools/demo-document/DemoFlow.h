// The flowing sprites of the demo document: snow and rain.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// Snow drifting down the snow slide, each flake wobbling and coming back at the opposite edge
// after a pause where it leaves, and rain streaking down the slide's right part; their pictures
// are stored with the document.
std::vector<PlacedObject> DemoFlowObjects(StoredResourceManager& stored);

// They draw through the layer's own sprite pipeline: no stand-in effect.
const std::vector<DemoEffectLink>& DemoFlowEffects();
