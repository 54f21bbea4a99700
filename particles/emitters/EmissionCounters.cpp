/*
 * Turns elapsed time into whole births and carries the remainder as seconds.
 */
#include "particles/emitters/EmissionCounters.h"

#include <cmath>
#include <limits>

int32_t WholeParticles(double count)
{
    if (!(count > 0.0))
        return 0;
    if (count >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(count);
}

QVI_EvenImitter::QVI_EvenImitter()
{
    rate.SetMapping(kRateScale, 0.0f);
}

int32_t QVI_EvenImitter::Count(float dt)
{
    const float perSecond = rate.Result();
    if (!(perSecond > 0.0f))
        return 0;
    accumulator += dt;
    const int32_t count = WholeParticles(static_cast<double>(accumulator * perSecond));
    // At 20 a second, 0.125 seconds makes 2.5: two are born, 0.1 seconds are paid, and 0.025 stay.
    accumulator -= static_cast<float>(count) / perSecond;
    return count;
}
