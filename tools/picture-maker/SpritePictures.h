// Pictures the demo document's particle systems draw with, drawn by code.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A white dot on black that fades smoothly towards the edge, RGB (an additive blend needs no
// alpha): white in the middle, black from 90 % of the radius on.
Picture SoftDot(uint32_t side);

// A white arrow on black pointing to the right (+x), RGB: mirrored left to right it points
// the other way.
Picture Arrow(uint32_t width, uint32_t height);

// A white ring on black with one hand from the middle to the top, RGB: its turn shows.
Picture Dial(uint32_t side);
