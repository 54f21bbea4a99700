// A time line with a repeating period and fixed windows within it in which the object shows.
#pragma once

#include "document/timelines/TimeWindow.h"
#include "document/timelines/Timing.h"

class QVI_ManualTimeLine : public QVI_Timing
{
public:
    // A window is found up to this many seconds before it begins.
    static constexpr float kLookAhead = 3.0f;

    // Hidden, at the start of the period.
    QVI_ManualTimeLine();

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    void Update(float now) override;
    void Reset() override;
    // The length of the window found at the last update; 0 when none was.
    float GetCycleLength() const override { return m_windowLength; }
    void SetPeriodValue(uint32_t hundredths) override;

    TimeParam period{1000};
    TimeWindowSet windows;

    float Position() const { return m_position; }

private:
    void AdvancePosition();

    float m_windowLength = 0.0f;
    float m_position = 0.0f;
};

// A window set's record: a count, then start, end, fade-in end and fade-out start of each
// window. Windows that meet or overlap one read before are dropped.
bool ReadTimeWindows(InArchive& archive, TimeWindowSet& windows);
void WriteTimeWindows(OutArchive& archive, const TimeWindowSet& windows);
