// The sizes of the render unit being loaded or drawn: published by MonitorScene::MakeCurrent
// (with the unit's device, document/device/CurrentDevice.h) before anything of a unit is
// touched. Process-wide, one thread; portable, so the slide show's placement runs natively.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>

struct CurrentUnitContext
{
    // Render targets are made this many times the back buffer's size, when the device can.
    static constexpr int kRenderTargetFactor = 3;

    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    int renderTargetFactor = kRenderTargetFactor;
};

CurrentUnitContext& GetCurrentUnit();
