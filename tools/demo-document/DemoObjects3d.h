// The demo's 3D objects: two butterflies over the lake's shore with leaves falling there, and a
// clock over the hearth, their meshes built by the mesh maker and their pictures drawn by the
// picture maker, stored with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

std::vector<PlacedObject> DemoObjects3d(StoredResourceManager& stored);

// They draw with no stand-in effect.
const std::vector<DemoEffectLink>& DemoObjects3dEffects();
