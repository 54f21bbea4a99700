// Pictures the demo's 3D objects are textured with, drawn by code, RGBA. A mesh's texture
// coordinates run u = (x + 50) / 100 and v = (50 - z) / 100 over its XZ plane, so the picture's
// top is the mesh's +z.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// The butterfly body, "common_res.dll" 6: dark brown with lighter rings along it.
Picture ButterflyBody(uint32_t side);

// A butterfly wing: orange with a dark rim and white spots, transparent outside the wing's
// rounded shape, which fills the u range from the hinge (u 0) outwards.
Picture ButterflyWing(uint32_t side);

// The clock dial, "common_res.dll" 71: a cream disc with a dark ring, twelve hour marks and a
// larger mark at 12 o'clock at the top; transparent outside the disc.
Picture ClockDial(uint32_t side);

// The clock hands, "common_res.dll" 72: a dark bar pointing up along the middle of the picture,
// clear around it.
Picture ClockHands(uint32_t side);

// An autumn leaf: orange to red with a darker middle vein along v, transparent outside it.
Picture Leaf(uint32_t side);
