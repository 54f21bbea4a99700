// The sizes and the pass sequence of the blur surface, apart from the device.
#pragma once

#include <cstdint>

// The size reduction of the blur targets never goes beyond 80 percent.
constexpr uint32_t kMaxBlurQuality = 80;

struct BlurTargetSize
{
    uint32_t width;
    uint32_t height;
};

// Each side: the truncation of (float)(side x (100 - min(quality, 80))) / 100, at least 1 (a
// source without size still gets a 1 x 1 target). The product is an unsigned 32-bit
// multiplication.
BlurTargetSize ComputeBlurTargetSize(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t quality);

enum BlurTechnique
{
    kBlurVerticalFirst, // "GaussianBlurVFirst"
    kBlurVertical,      // "GaussianBlurV"
    kBlurHorizontal,    // "GaussianBlurH"
};

// The technique's name in the blur effect.
const char* BlurTechniqueName(BlurTechnique technique);

struct BlurPass
{
    int destination; // target index: 0 first, 1 second
    int source;
    BlurTechnique technique;
};

// A vertical then a horizontal pass, then extraPairs more of each: 2 + 2 x extraPairs passes
// (a negative count adds none). Every pair ends in the first target, which thus always holds
// the result.
uint64_t BlurPassCount(int extraPairs);
// Pass i of that sequence (i below the count).
BlurPass BlurPassAt(uint64_t index);
