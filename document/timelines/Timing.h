// Time lines: when an object is shown, hidden, fading in or fading out, and how strongly.
//
// A scene object's runtime object advances its time line with the application time each frame
// and reads the intensity (0 to 1) as the rate of its clock or the opacity of what it draws.
// There are four kinds: continuous, random, manual and dependent; they are created by class
// name through the time-line registry.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/platform/Platform.h"
#include "document/params/ScaledParams.h"
#include "document/timelines/TimeWindow.h"

#include <cstdint>
#include <memory>

class InArchive;
class QVI_SmartTiming;

enum TimeLinePhase : int
{
    kPhaseShown = 0,
    kPhaseHidden = 1,
    kPhaseFadingIn = 2,
    kPhaseFadingOut = 3,
};

class QVI_Timing : public QN_IOF_Item
{
public:
    QVI_Timing() = default;
    // Time lines are shared between holders, never copied.
    QVI_Timing(const QVI_Timing&) = delete;
    QVI_Timing& operator=(const QVI_Timing&) = delete;

    // A new time line of the registered class, with its defaults; null for an unknown name.
    static std::unique_ptr<QVI_Timing> CreateByName(const qvi_string& className);

    // Looks up whatever the time line depends on.
    virtual void ResolveMaster() {}
    // Advances to the application time now, in seconds.
    virtual void Update(float now);
    // Restarts the clock.
    virtual void Reset();
    virtual float GetIntensity() const { return m_intensity; }
    virtual float GetCycleLength() const { return 0.0f; }
    virtual int GetPhase() const { return m_phase; }
    // No kind does anything here; kinds of time line made later may.
    virtual void Hook(int, int) {}
    // The repeating period, in hundredths of a second, where the kind has one.
    virtual void SetPeriodValue(uint32_t) {}
    // Takes the default fade and shown times of the holder that just created the line.
    virtual void ApplyDefaults(const QVI_SmartTiming&) {}

    const MediaSpeedParam& Speed() const { return m_speed; }
    MediaSpeedParam& Speed() { return m_speed; }

protected:
    // The record every kind's record ends with: "QVI_Timing", version 1, no fields.
    static void WriteBaseRecord(OutArchive& archive);
    static bool ReadBaseRecord(InArchive& archive);

    int m_phase = kPhaseShown;
    float m_intensity = 1.0f;
    // Its time-step state is the time line's clock.
    MediaSpeedParam m_speed;
};

// Always shown at full intensity.
class QVI_ContinuesTimeLine : public QVI_Timing
{
public:
    // Its record has no fields: the base record's header follows its own at once.
    void Write(OutArchive& archive) const override;
};

// Reads a range's minimum and maximum, stored without notifying.
bool ReadRawRange(InArchive& archive, TimeRange& range);
void WriteRange(OutArchive& archive, const TimeRange& range);
