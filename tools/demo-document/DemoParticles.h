// The demo's particle systems: the slides of them, each over a generated picture, the particles
// a soft dot or a picture of their own stored with the document.
#pragma once

#include "particles/render/RenderBlock.h"
#include "tools/demo-document/DemoShared.h"

// The picture drawn through the particle effect, added to what lies below (an RGB picture needs
// no alpha), in the tint.
void LookOfDots(ParticleRenderBlock& look, const FileLinkValue& dot, unsigned int size,
                COLORREF tint);

// Shown for a few seconds at a time with pauses between, so that what it emits starts anew at
// each appearance.
void UseRandomTimeLine(QN_ABObj_Constructor& object);

// The slide of the particle systems over a picture of the given size, a still camera, shown for
// the given seconds.
void AddParticleSlide(QN_SlideShow_Light& show, StoredResourceManager& stored, ParticleSlide which,
                      uint32_t width, uint32_t height, uint32_t dotSide, float display);
