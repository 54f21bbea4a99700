/*
 * Turns a rate and the time since the last emission into whole births, and moves the last time
 * only when something was due, so updates too short for one particle add up until it is complete.
 */
#include "particles/generators/RateCounters.h"

#include "document/maths/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
int CappedBirths(float count)
{
    if (!(count > 0.0f))
        return 0;
    return static_cast<int>(std::min(count, static_cast<float>(kMaxBirthsPerUpdate)));
}
} // namespace

float PerSecondCounter::Due(float t) const
{
    const float due = std::trunc(Result() * (t - lastTime));
    return std::isnan(due) ? 0.0f : due;
}

int PerSecondCounter::Take(float t)
{
    const float due = Due(t);
    if (due != 0.0f)
        lastTime = t;
    return CappedBirths(due);
}

int PerSecondCounterRnd::Take(float t)
{
    const float range = 2.0f * Due(t);
    if (range != 0.0f)
        lastTime = t;
    // Drawn before the test, so each call uses exactly one random number.
    const int draw = QuorrixRand();
    if (!(range > 0.0f))
        return 0;
    // The draw never exceeds 32767, so a range beyond that bounds nothing.
    const int bound = static_cast<int>(std::min(range, 65536.0f)) + 1;
    return CappedBirths(static_cast<float>(draw % bound));
}
