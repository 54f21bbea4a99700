#include "document/objects/FrameSequence.h"

namespace
{
// Answers whether the current frame has had its time at t; restarts the clock when time went
// backwards and starts again at frame 0 when the index is past the durations.
bool FrameIsDue(const std::vector<float>& durations, float t, FrameClock& state)
{
    if (t - state.clock < 0.0f)
        state.clock = t;
    if (durations.empty())
        return false;
    if (state.index >= durations.size())
        state.index = 0;
    if (!(durations[state.index] < t - state.clock))
        return false;
    state.clock = t;
    return true;
}
} // namespace

void AdvanceFrame(const std::vector<float>& durations, float t, FrameClock& state)
{
    if (FrameIsDue(durations, t, state))
        state.index = static_cast<uint32_t>((state.index + 1) % durations.size());
}

void RetreatFrame(const std::vector<float>& durations, float t, FrameClock& state)
{
    if (FrameIsDue(durations, t, state))
        state.index =
            state.index == 0 ? static_cast<uint32_t>(durations.size() - 1) : state.index - 1;
}
