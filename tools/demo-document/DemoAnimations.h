// The demo's sprite animations: a lantern, fireflies and a fish over a square picture, their
// pictures drawn by the picture maker and stored with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// Over a square picture of the given side: a lantern flickering through its frames in effect
// 116, a dozen fireflies wandering over the whole picture, and a fish swimming to and fro near
// the bottom, turned round on its way back. Their pictures are drawn at the given size.
void AddSpriteAnimations(QN_SlideContainer& slide, float side, uint32_t pictureSide,
                         StoredResourceManager& resources);

// The sprite animations' effects, collected by the writes of the objects that name them.
const std::vector<DemoEffectLink>& DemoAnimationEffects();
