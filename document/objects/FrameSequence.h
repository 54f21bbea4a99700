// The stepping of an animated picture's frames: frame i is shown for durations[i] seconds.
#pragma once

#include <cstdint>
#include <vector>

struct FrameClock
{
    // The time of the latest frame change, not an accumulated schedule.
    float clock = 0.0f;
    uint32_t index = 0;
};

// Time went backwards: the clock restarts at t. Otherwise, when the current frame has been
// shown strictly longer than its duration, the clock becomes t and the next frame (wrapping)
// is current. One frame at most per call. An index past the durations (the list shrank)
// starts again at frame 0.
void AdvanceFrame(const std::vector<float>& durations, float t, FrameClock& state);
// The same step for a sequence played backwards: the previous frame (wrapping to the last)
// becomes current.
void RetreatFrame(const std::vector<float>& durations, float t, FrameClock& state);
