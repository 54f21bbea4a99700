/*
 * Plays the first picture of a list by stepping its frame forwards or backwards to the clock's
 * total; the other pictures keep their frames.
 */
#include "particles/animations/FrameAnimation.h"

#include "document/objects/FrameSequence.h"

void AnimateFirstImage(MediaSpeedParam& clock, float time, std::vector<ImageTextures>& images,
                       bool reversed)
{
    // The clock advances even when there is no picture to animate.
    clock.Advance(time);
    if (images.empty())
        return;
    ImageTextures& image = images.front();
    FrameClock state{image.frameClock, image.frameIndex};
    if (reversed)
        RetreatFrame(image.durations, clock.Total(), state);
    else
        AdvanceFrame(image.durations, clock.Total(), state);
    image.frameClock = state.clock;
    image.frameIndex = state.index;
}
