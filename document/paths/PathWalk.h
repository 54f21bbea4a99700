// The ping-pong walk over a path's sample points: from the first sample to the last, back to
// the first, and so on, carrying surplus distance over the turns.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>
#include <vector>

struct PathWalkState
{
    float distance = 0.0f; // distance walked into the current step; the caller adds to it
    int32_t index = 0;     // the sample the current step starts at
    bool forward = true;
    D3DXVECTOR3 direction = {0, 0, 0}; // unit direction of the current step

    void Reset();
};

// Moves the walk state's distance along the samples and gives the point reached. With one
// sample, or when all samples coincide, the point is the current sample; with none it is the
// origin and false is returned.
bool WalkPingPong(PathWalkState& state, const std::vector<D3DXVECTOR3>& samples,
                  D3DXVECTOR3* point);
