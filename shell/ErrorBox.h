// The bouncing error box: where it starts on a monitor and how it moves.
#pragma once

#include <windows.h>

#include <cstdint>

struct ErrorBox
{
    float x = 0, y = 0;
    float width = 0, height = 0; // width 0: not placed yet
    float speedX = 0, speedY = 0;

    bool IsPlaced() const { return width != 0; }
    RECT Bounds() const;
};

// The string-table id of an error code's text; codes not listed give the generic text.
UINT ErrorStringId(HRESULT code);

// Preview fills the whole area and stands still; elsewhere a 300 x 150 box starts centred and
// crosses the area in 10 s horizontally and 20 s vertically.
void PlaceErrorBox(ErrorBox& box, const RECT& area, bool preview);

// One step of elapsed seconds, bouncing off the area's sides.
void MoveErrorBoxWithin(ErrorBox& box, const RECT& area, float elapsed);
