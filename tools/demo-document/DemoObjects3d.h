// The demo's 3D objects over the lake's shore: two butterflies, falling leaves and a clock,
// their meshes built by the mesh maker and their pictures drawn by the picture maker, stored
// with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

std::vector<PlacedObject> DemoObjects3d(StoredResourceManager& stored);

// They draw with no stand-in effect.
const std::vector<DemoEffectLink>& DemoObjects3dEffects();
