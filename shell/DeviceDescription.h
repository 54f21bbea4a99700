// The texts that describe a render unit's device and its frame rate.
#pragma once

#include "document/platform/Platform.h"

// "HAL (pure hw vp): <adapter>", "SW (simulated hw vp)" and the like, at most 299 characters;
// only the hardware type names its adapter.
qvi_string DeviceDescription(uint32_t deviceType, uint32_t behavior,
                             const qvi_string& adapterDescription);

struct FrameStatsQuery
{
    float framesPerSecond = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    bool useDepthBuffer = false;
    uint32_t depthFormat = 0;
};

// "%.02f fps (%dx%dx%d)", with " (D16)" and the like when a depth buffer is used.
qvi_string FrameDescription(const FrameStatsQuery& query);
