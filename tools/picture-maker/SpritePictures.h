// Pictures the demo document's particle systems and sprite animations draw with, drawn by code.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <vector>

// A white dot on black that fades smoothly towards the edge, RGB (an additive blend needs no
// alpha): white in the middle, black from 90 % of the radius on.
Picture SoftDot(uint32_t side);

// A white arrow on black pointing to the right (+x), RGB: mirrored left to right it points
// the other way.
Picture Arrow(uint32_t width, uint32_t height);

// A white ring on black with one hand from the middle to the top, RGB: its turn shows.
Picture Dial(uint32_t side);

// The sprite animations' pictures are RGBA, transparent around the shape, so they lie over the
// slide's picture.
// The frames of a lantern whose flame flickers: a warm glow in a square of the given side,
// brighter and wider from frame to frame and back.
std::vector<Picture> LanternFrames(uint32_t side, uint32_t frameCount);

// A firefly: a small yellow-green light fading to transparent at the edge of the square.
Picture Firefly(uint32_t side);

// A fish facing right (+x): its body and eye towards the right edge, its tail at the left, so a
// mirrored picture shows it turned round.
Picture Fish(uint32_t width, uint32_t height);
