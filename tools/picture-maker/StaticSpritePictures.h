// Pictures the demo's static sprites, flowers, discharge strips and grass draw with, RGBA and
// transparent around the shape so they lie over the slide's picture.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>

// A warm round lamp: a bright core in a soft halo, clear at the square's edge.
Picture Lamp(uint32_t side);

// A flower standing on the bottom edge: a green stem up the middle to a round red blossom in
// the upper half, so it sways about its foot.
Picture Flower(uint32_t width, uint32_t height);

// A grass blade standing on the bottom edge: wide at its foot, narrowing to a tip at the top.
Picture GrassBlade(uint32_t width, uint32_t height);

// A horizontal strip of the frames, each a square of the given side holding a jagged blue-white
// spark across it that crackles differently in every frame.
Picture SparkStrip(uint32_t side, uint32_t frameCount);

// The discharge arcs' built-in pictures, 256 x 64: each half in u holds a bright blue-white
// filament running along u that meets the half's two ends at v 0.5, so that segments laid end
// to end join; clear outside v 0.195 to 0.805. The crackling arc is thin and jagged, the smooth
// one broad and calm.
Picture CracklingArc();
Picture SmoothArc();

// The arcs' glow: a soft white blob fading to clear at the square's edge.
Picture GlowBlob(uint32_t side);
