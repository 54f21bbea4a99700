// Pictures the effect-drawn sprites paint with: the explosion's colour gradient, which its effect
// looks up by how hot a pixel burns (u), RGBA.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// From clear dark red at u 0 to opaque yellow-white at u 1, the same down every row; the red
// channel, which weights the explosion's first colour, grows along u with the opacity.
Picture ExplosionGradient(uint32_t width, uint32_t height);
