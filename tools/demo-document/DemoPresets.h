// The demo's ready-made particle systems and the effect library's own systems, each set on a
// particle slide of its own: fog, bokeh lights, fire, a water jet and light beams; rain on a
// pane and a cone of light.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <cstdint>

// Fog drifting over the lower part, soft lights rising, a fire at the left, a water jet at the
// right and beams falling from the top, over a picture of the given size.
void AddPresets(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                StoredResourceManager& stored);

// Drops running down the whole pane and a cone of rays falling from the top.
void AddRainAndRays(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                    StoredResourceManager& stored);
