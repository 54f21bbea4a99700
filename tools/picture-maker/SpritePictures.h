// Pictures the demo document's particle systems draw with, drawn by code.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A white dot on black that fades smoothly towards the edge, RGB (an additive blend needs no
// alpha): white in the middle, black from 90 % of the radius on.
Picture SoftDot(uint32_t side);
