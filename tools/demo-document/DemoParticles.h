// The demo's particle systems: the slides of them, each over a generated picture, the particles
// a soft dot or a picture of their own stored with the document.
#pragma once

#include "tools/demo-document/DemoShared.h"

// The slide of the particle systems over a picture of the given size, a still camera, shown for
// the given seconds.
void AddParticleSlide(QN_SlideShow_Light& show, StoredResourceManager& stored, ParticleSlide which,
                      uint32_t width, uint32_t height, uint32_t dotSide, float display);
