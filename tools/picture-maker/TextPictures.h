// Pictures of text, as the authoring tool stores them for the text objects (the player never
// renders text): capitals, digits and a few signs in a 5 x 7 dot font, and the rounded panel
// that lies behind a text.
#pragma once

#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <string>

// The dot font's letters are 5 dots wide and 7 high.
constexpr int kFontColumns = 5;
constexpr int kFontRows = 7;

// Whether the dot (column, row) of the letter is lit, counted from the top left; false outside
// the letter and for a letter the font lacks.
bool FontDotLit(char letter, int column, int row);

// The text in white dots of dotSize pixels on transparent, centred in a picture of the given
// size, one dot column between letters; letters the font lacks stay blank. RGBA.
Picture TextPicture(const std::string& text, uint32_t dotSize, uint32_t width, uint32_t height);

// The width in pixels that the text takes at the dot size.
uint32_t TextWidth(const std::string& text, uint32_t dotSize);

// A panel of the colour (0xRRGGBB, opaque) with corners rounded by the radius in pixels, a
// lighter rim and transparent outside. RGBA.
Picture RoundedPanel(uint32_t width, uint32_t height, uint32_t radius, uint32_t rgb);
