// The frame clock of a picture record steps through its frame durations.
#include "document/device/TextureRecord.h"

#include <gtest/gtest.h>

TEST(ImageTextures, AdvanceFrameStepsThroughTheDurations)
{
    ImageTextures image;
    image.durations = {0.5f, 1.0f};
    const struct
    {
        const char* fault;
        float t;
        uint32_t index;
        float clock;
    } steps[] = {
        {"0.4: still frame 0", 0.4f, 0, 0.0f},
        {"0.6: frame 1 from 0.6", 0.6f, 1, 0.6f},
        {"1.5: frame 1 still", 1.5f, 1, 0.6f},
        {"1.7: back to frame 0", 1.7f, 0, 1.7f},
        {"time going backwards: the clock restarts, the frame stays", 1.0f, 0, 1.0f},
    };
    // One image carries its index and clock through all rows, so their order matters. At 0.6 frame
    // 0 has outlasted its 0.5, and frame 1 starts at 0.6, not 0.5; it then lasts 1.0, until 1.6.
    for (const auto& s : steps)
    {
        image.AdvanceFrame(s.t);
        EXPECT_EQ(image.frameIndex, s.index) << s.fault;
        EXPECT_FLOAT_EQ(image.frameClock, s.clock) << s.fault;
    }
}
