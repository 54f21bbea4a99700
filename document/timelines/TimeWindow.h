// The windows of a manual time line: when within its repeating period an object is visible, and
// how strongly at a given position.
#pragma once

#include <cstddef>
#include <vector>

// Seconds within the period: the object fades in from start to fade-in end, is shown until
// fade-out start and fades out until end.
struct TimeWindow
{
    float start = 0.0f;
    float end = 0.0f;
    float fadeInEnd = 0.0f;
    float fadeOutStart = 0.0f;
};

// What a time line shows at one moment: a phase (0 shown, 1 hidden, 2 fading in, 3 fading out)
// and an intensity from 0 to 1.
struct TimeLineState
{
    int phase = 1;
    float intensity = 0.0f;
};

// Keeps an intensity within 0 to 1; a NaN counts as invisible.
float ClampIntensity(float intensity);

// The phase and intensity of a window at a position in the period. Both ends belong to the
// window: at its start it fades in from 0, at its end it has faded out to 0.
TimeLineState WindowStateAt(const TimeWindow& window, float position);

// The windows of a period in time order, none touching another. A window that meets or overlaps
// one already held is not taken, so the first of two such windows wins.
class TimeWindowSet
{
public:
    // Answers whether the window was taken. Windows with a non-finite time or an end before the
    // start are refused too: they have no place in the order.
    bool Insert(const TimeWindow& window);

    // The first window that has not ended at the position, provided it begins no later than
    // lookAhead seconds after it; null when there is none.
    const TimeWindow* FindAt(float position, float lookAhead) const;

    size_t Size() const { return m_windows.size(); }
    bool Empty() const { return m_windows.empty(); }
    std::vector<TimeWindow>::const_iterator begin() const { return m_windows.begin(); }
    std::vector<TimeWindow>::const_iterator end() const { return m_windows.end(); }

private:
    std::vector<TimeWindow> m_windows;
};
