// A time line that follows another object's time line, the master, found by the master's GUID
// among the runtime objects.
#pragma once

#include "document/params/TypedParameter.h"
#include "document/holders/SafePtr.h"
#include "document/timelines/Timing.h"

class QVI_DependedTimeLine : public QVI_Timing
{
public:
    enum Mode : int
    {
        // The master's phase and intensity, as they are.
        kFollowMaster = 0,
        // An own window, scheduled whenever the master becomes visible.
        kWindowOnMaster = 1,
    };

    QVI_DependedTimeLine();

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // Finds the master's runtime object by GUID and follows the time line it shows. A master
    // whose own chain of masters leads back to this line is refused: following it would never
    // end.
    void ResolveMaster() override;
    // Runs no step of its own; a reset clears only the clock, so a scheduled window stays.
    void Update(float now) override;
    float GetIntensity() const override;
    int GetPhase() const override;

    MediaParamT<GUID> masterGuid;
    MediaParamT<int> mode;
    TimeRange delayRange{0, 0};
    TimeRange shownRange;
    TimeParam fadeIn{50};
    TimeParam fadeOut{50};

    bool HasMaster() const { return static_cast<bool>(m_master); }
    bool Scheduled() const { return m_scheduled; }
    // Fade-in start, fade-in end, fade-out start and end of the own window.
    const float* WindowTimes() const { return m_times; }

private:
    static void OnMasterGuidChanged(QVI_DependedTimeLine* line);
    bool WouldFollowItself(const QVI_Timing* candidate) const;
    void ScheduleWindow(float now);

    bool m_scheduled = false;
    float m_times[4] = {};
    float m_time = 0.0f;
    // The master's time line, shared so that it outlives a master destroyed first. No cycle of
    // masters is ever accepted, so the sharing cannot keep lines alive in a ring.
    QN_SafePtr<QVI_Timing> m_master;
    int m_lastMasterPhase = kPhaseHidden;
    SmartCalbackCtrl<QVI_DependedTimeLine> m_guidListener;
};
