// Pictures the demo document's generator effects draw with, drawn by code, RGBA.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <vector>

// The letters the animated font's glyph pictures can show.
constexpr const char* kGlyphLetters = "IOQRUX";

// The frames of one glyph of a glowing picture font: the letter (of the text pictures' dot font;
// a character the font lacks gives an empty glyph) in warm gold on transparent ground, its glow brighter from
// frame to frame.
std::vector<Picture> GlyphFrames(char letter, uint32_t width, uint32_t height, uint32_t frameCount);

// A plant on transparent ground: a stem from the middle of the foot up to a flower near the
// top, with two leaves; the foot row is the stem's alone.
Picture PlantPicture(uint32_t width, uint32_t height);

// A ray's strip: warm white, bright and opaque at u 0 and fading out to transparent towards
// u 1, softened towards the top and bottom edges.
Picture RayPicture(uint32_t width, uint32_t height);
