// The pictures of the ready-made particle systems, drawn by code. RGBA, transparent around the
// shape, so that the particles lie over the slide's picture.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A soft grey puff of fog: a few overlapping blobs, thin at the edge.
Picture FogCloud(uint32_t side);

// An out-of-focus light: a pale disc with a brighter rim.
Picture BokehRing(uint32_t side);

// A flame: a warm tongue, white-yellow at its root low in the picture, red and clear at its tip.
Picture Flame(uint32_t width, uint32_t height);

// A drop of water: pale blue, round at the bottom, pointed at the top, a highlight at the left.
Picture Droplet(uint32_t width, uint32_t height);

// A beam of light: bright along its middle line, fading across its width and towards its ends.
Picture Beam(uint32_t width, uint32_t height);
