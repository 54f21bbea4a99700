// The frame animation the sprite animations share: a clock of their own on an animation speed,
// and the frames of the generator's first picture switched on that clock.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/params/ScaledParams.h"

#include <vector>

// Steps the clock to the time; then, when there is a first picture with frame durations, moves
// it on to the next frame (or, reversed, the previous one, each wrapping) once the current
// frame has been shown longer than its duration by the clock's running time. A clock that went
// back restarts the frame's time.
void AnimateFirstImage(MediaSpeedParam& clock, float time, std::vector<ImageTextures>& images,
                       bool reversed);
