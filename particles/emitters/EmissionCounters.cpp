#include "particles/emitters/EmissionCounters.h"

#include <cmath>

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
    const float due = accumulator * perSecond;
    double whole = 0.0;
    std::modf(static_cast<double>(due), &whole);
    const auto count = static_cast<int32_t>(whole);
    accumulator -= static_cast<float>(count) / perSecond;
    return count;
}
