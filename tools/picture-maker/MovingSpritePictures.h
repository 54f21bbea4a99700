// Pictures the demo's wandering sprites and flashes draw with, RGBA and transparent around the
// shape so they lie over the slide's picture. The creatures face right: the sprite effects
// mirror them when they move left.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A dark bird in flight seen from the side: a slim body with its head at the right, both wings
// raised in a shallow V above it.
Picture Bird(uint32_t width, uint32_t height);

// A pale sheet ghost drifting right: a round head at the right, two dark eyes, and a body that
// trails off to the left in a wavy hem, thinning as it goes.
Picture Ghost(uint32_t width, uint32_t height);

// A shaft of light falling from above: soft at both sides, brightest at its top and fading out
// towards its foot, as light does that comes down through water or haze.
Picture RayShaft(uint32_t width, uint32_t height);

// A lightning flash: a white-blue jagged stroke down the middle with two branches, in a wide
// soft glow, so that drawn additively it lights what lies under it.
Picture Flash(uint32_t side);
