// The pictures of the demo's glowing generators and smoke, drawn by code: RGBA, white (the
// smoke light grey) and transparent around the shape, so the vertex colour gives them their
// colour and they lie over the picture below.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A round spark, opaque to three quarters of its radius, then fading to its edge.
Picture SparkDisc(uint32_t side);

// A star of four thin points along the axes, brightest in the middle.
Picture FourPointedStar(uint32_t side);

// A wide soft glow, strongest in the middle and fading smoothly to nothing at its edge.
Picture SoftGlow(uint32_t side);

// A strip for a bolt along u: bright across the middle (v 0.5), clear at v 0 and 1, the same
// all along u.
Picture BoltStrip(uint32_t width, uint32_t height);

// A lumpy grey puff of smoke, thinner towards its edge.
Picture SmokePuff(uint32_t side);
