// Pictures the demo's flowing sprites draw with, RGBA and clear around the shape so they lie over
// the slide's picture.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A soft white snowflake: a bright middle fading smoothly to clear well inside the square.
Picture SoftFlake(uint32_t side);

// A rain streak standing upright: a thin pale-blue line down the middle, faint at its top and
// brightest near its foot, clear at both ends.
Picture RainStreak(uint32_t width, uint32_t height);
