/*
 * Keeps the windows of a repeating period sorted and apart, and turns a position into a phase and
 * an intensity. Insertion refuses malformed windows and those that meet a held one, and the lookup
 * relies on that order when it stops at the first window not yet ended.
 */
#include "document/timelines/TimeWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsUsable(const TimeWindow& window)
{
    return std::isfinite(window.start) && std::isfinite(window.end) &&
           std::isfinite(window.fadeInEnd) && std::isfinite(window.fadeOutStart) &&
           window.start <= window.end;
}

// Closed intervals: windows that share an end point count as one.
bool Touches(const TimeWindow& a, const TimeWindow& b)
{
    return !(a.end < b.start || b.end < a.start);
}
} // namespace

float ClampIntensity(float intensity)
{
    // Tested first because a NaN fails both comparisons inside std::clamp and would come back
    // unchanged.
    if (std::isnan(intensity))
        return 0.0f;
    return std::clamp(intensity, 0.0f, 1.0f);
}

TimeLineState WindowStateAt(const TimeWindow& window, float position)
{
    if (position < window.start || position > window.end)
        return {1, 0.0f};
    // A fade-in that ends at or before the start never gets here, so the divisor is above 0. With
    // start 2 and fade-in end 4, position 3 gives 0.5.
    if (position < window.fadeInEnd)
        return {2, ClampIntensity((position - window.start) / (window.fadeInEnd - window.start))};
    if (position < window.fadeOutStart)
        return {0, 1.0f};
    // A fade-out that starts at the end divides 0 by 0 there; the clamp takes the NaN as 0.
    return {3, ClampIntensity(1.0f - (position - window.fadeOutStart) /
                                         (window.end - window.fadeOutStart))};
}

bool TimeWindowSet::Insert(const TimeWindow& window)
{
    if (!IsUsable(window))
        return false;
    const auto touching =
        std::find_if(m_windows.begin(), m_windows.end(),
                     [&](const TimeWindow& held) { return Touches(held, window); });
    if (touching != m_windows.end())
        return false;
    const auto after =
        std::find_if(m_windows.begin(), m_windows.end(),
                     [&](const TimeWindow& held) { return window.end < held.start; });
    m_windows.insert(after, window);
    return true;
}

const TimeWindow* TimeWindowSet::FindAt(float position, float lookAhead) const
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&](const TimeWindow& held) { return held.end >= position; });
    // The earliest candidate decides for all: if it begins too late, so do those behind it. The
    // pointer returned leads into the vector, so a later successful Insert can invalidate it.
    if (found == m_windows.end() || found->start > position + lookAhead)
        return nullptr;
    return &*found;
}
