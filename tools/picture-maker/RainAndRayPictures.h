// The pictures of the rain on glass and the ray of light, drawn by code. RGBA.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// Four drop shapes in a 2 x 2 grid of the given side each: the top-left one the round sliding
// drop, then a wide, a tall and a small one, each clear around its shape.
Picture DropAtlas(uint32_t cell);

// A ray's strip: bright along the middle, soft across u to clear at both sides, even along v
// (the ray fades along its length by its colours, not by its picture).
Picture RayStrip(uint32_t width, uint32_t height);
