// A time line that shows and hides its object for random durations, with fades between.
#pragma once

#include "document/timelines/Timing.h"

class QVI_RandomTimeLine : public QVI_Timing
{
public:
    // With the defaults, then Reset: the first update with a positive time starts a fade-in.
    QVI_RandomTimeLine();

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    void Update(float now) override;
    void Reset() override;
    // The fades and the shown time picked for the coming shown phase; the hidden time is not
    // part of it.
    float GetCycleLength() const override;
    void ApplyDefaults(const QVI_SmartTiming& holder) override;

    TimeRange hiddenRange;
    TimeRange shownRange;
    TimeParam fadeIn{50};
    TimeParam fadeOut{50};

    float NextSwitch() const { return m_nextSwitch; }
    float ShownDuration() const { return m_shownDuration; }

private:
    // Enters the next phase at time now.
    void Switch(float now);
    // Starts a fade of the given length at time now.
    void StartFade(float now, float length);

    float m_nextSwitch = 0.0f;
    float m_fadeRate = 0.0f;
    float m_shownDuration = 0.0f;
};
