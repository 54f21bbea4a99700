#include "document/objects/FrameSequence.h"

void AdvanceFrame(const std::vector<float>& durations, float t, FrameClock& state)
{
    if (t - state.clock < 0.0f)
        state.clock = t;
    if (durations.empty())
        return;
    if (state.index >= durations.size())
        state.index = 0;
    if (durations[state.index] < t - state.clock)
    {
        state.clock = t;
        state.index = static_cast<uint32_t>((state.index + 1) % durations.size());
    }
}
