#include "document/paths/PathWalk.h"

#include <cmath>

namespace
{
// Turns the walk back where it would leave the samples: at the ends, and after the samples were
// rebuilt shorter under a walk that had gone further.
void KeepInside(PathWalkState& state, int32_t last)
{
    if (state.forward && state.index >= last)
        state.forward = false;
    else if (!state.forward && state.index <= 0)
        state.forward = true;
}

int32_t NextIndex(const PathWalkState& state)
{
    return state.forward ? state.index + 1 : state.index - 1;
}
} // namespace

void PathWalkState::Reset()
{
    distance = 0.0f;
    index = 0;
    forward = true;
    direction = D3DXVECTOR3(0, 0, 0);
}

bool WalkPingPong(PathWalkState& state, const std::vector<D3DXVECTOR3>& samples, D3DXVECTOR3* point)
{
    const auto count = static_cast<int32_t>(samples.size());
    if (state.index < 0 || state.index >= count)
        state.Reset();
    if (count == 0)
    {
        *point = D3DXVECTOR3(0, 0, 0);
        return false;
    }
    const int32_t last = count - 1;
    if (!std::isfinite(state.distance))
        state.distance = 0.0f;

    // One round trip visits 2 x last steps. After it, the surplus beyond whole round trips is
    // all that matters, so a huge distance costs at most two round trips; a round trip of
    // length 0 (one sample, all samples equal) cannot consume any distance.
    const int32_t roundTrip = 2 * last;
    float roundTripLength = 0.0f;
    for (int32_t steps = 0;; ++steps)
    {
        if (steps == roundTrip)
        {
            if (!(roundTripLength > 0.0f))
                break;
            state.distance = std::fmod(state.distance, roundTripLength);
        }
        KeepInside(state, last);
        const int32_t next = NextIndex(state);
        const D3DXVECTOR3 step = samples[next] - samples[state.index];
        const float length = D3DXVec3Length(&step);
        if (length > 0.0f)
            state.direction = step / length;
        if (length > state.distance)
        {
            *point = samples[state.index] + state.direction * state.distance;
            return true;
        }
        state.index = next;
        state.distance -= length;
        if (steps < roundTrip)
            roundTripLength += length;
    }
    *point = samples[state.index];
    return true;
}
