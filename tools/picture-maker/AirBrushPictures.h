// The pictures of the demo's air brushes, RGBA and transparent around the shape so that their
// masks lie over the slide's picture only where something is painted.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <vector>

// The brightness, 0 to 1, at (x, y) of a four-pointed star of the given radius at (cx, cy): a
// round core and thin rays along x and y.
float StarLight(float x, float y, float cx, float cy, float radius);

// The frames of a soft paint dab in a square of the given side: white, its edge wavering from
// frame to frame.
std::vector<Picture> DabFrames(uint32_t side, uint32_t frameCount);

// A white four-pointed star filling a square of the given side.
Picture FourPointStar(uint32_t side);

// A white cross flare: long thin rays along both axes from a small bright core.
Picture CrossFlare(uint32_t side);

// A white halo: a soft ring of light, clear in the middle and outside.
Picture Halo(uint32_t side);

// A tall white band of light, brightest at its foot and fading out upwards, soft at the sides.
Picture CurtainBand(uint32_t width, uint32_t height);
