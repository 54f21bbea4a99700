/*
 * Works out a blur's target size, from a quality that shrinks each side, and its run of
 * alternating vertical and horizontal passes.
 */
#include "show/blur/BlurPlan.h"

#include <algorithm>

namespace
{
uint32_t ReducedSide(uint32_t side, uint32_t keptPercent)
{
    const float reduced = static_cast<float>(side * keptPercent) / 100.0f;
    // Truncates, then keeps at least 1: 1023 at 75 percent gives 767, 1 at 50 percent gives 1.
    return std::max<uint32_t>(1, static_cast<uint32_t>(reduced));
}
} // namespace

BlurTargetSize ComputeBlurTargetSize(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t quality)
{
    const uint32_t kept = 100 - std::min(quality, kMaxBlurQuality);
    return {ReducedSide(sourceWidth, kept), ReducedSide(sourceHeight, kept)};
}

const char* BlurTechniqueName(BlurTechnique technique)
{
    switch (technique)
    {
    case kBlurVerticalFirst:
        return "GaussianBlurVFirst";
    case kBlurVertical:
        return "GaussianBlurV";
    case kBlurHorizontal:
        return "GaussianBlurH";
    }
    return "GaussianBlurH";
}

uint64_t BlurPassCount(int extraPairs)
{
    // Negative counts act as 0; one extra pair makes four passes.
    return 2 + 2 * static_cast<uint64_t>(std::max(extraPairs, 0));
}

BlurPass BlurPassAt(uint64_t index)
{
    if (index % 2 == 1)
        return {0, 1, kBlurHorizontal};
    return {1, 0, index == 0 ? kBlurVerticalFirst : kBlurVertical};
}
