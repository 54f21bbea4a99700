/*
 * Plays a repeating timetable of visibility windows. Each Update moves the position on by the
 * clock's step, wraps it at the period and looks for a window there; phase, intensity and window
 * length all follow from that lookup. The window set's read and write functions also serve the
 * older timing record, so a change of their layout affects both.
 */
#include "document/timelines/ManualTimeLine.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"

#include <cmath>

namespace
{
constexpr int kVersion = 1;
// Must match the four floats that ReadTimeWindows takes and WriteTimeWindows puts out for each
// window.
constexpr size_t kWindowBytes = 4 * sizeof(float);
} // namespace

QVI_ManualTimeLine::QVI_ManualTimeLine()
{
    QVI_ManualTimeLine::Reset();
}

void QVI_ManualTimeLine::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ManualTimeLine", kVersion);
    WriteParam(archive, period);
    WriteTimeWindows(archive, windows);
    WriteBaseRecord(archive);
}

bool QVI_ManualTimeLine::Read(InArchive& archive, int)
{
    return ReadParam(archive, period, ParamRead::Refreshing) && ReadTimeWindows(archive, windows) &&
           ReadBaseRecord(archive);
}

void QVI_ManualTimeLine::Reset()
{
    QVI_Timing::Reset();
    m_phase = kPhaseHidden;
    m_intensity = 0.0f;
    m_windowLength = 0.0f;
    m_position = 0.0f;
}

void QVI_ManualTimeLine::Update(float now)
{
    QVI_Timing::Update(now);
    AdvancePosition();
    // The window found may still lie ahead, so GetCycleLength can already give its length while
    // the object is hidden.
    const TimeWindow* window = windows.FindAt(m_position, kLookAhead);
    if (!window)
    {
        m_phase = kPhaseHidden;
        m_intensity = 0.0f;
        m_windowLength = 0.0f;
        return;
    }
    const TimeLineState state = WindowStateAt(*window, m_position);
    m_phase = state.phase;
    m_intensity = state.intensity;
    m_windowLength = window->end - window->start;
}

void QVI_ManualTimeLine::AdvancePosition()
{
    const double periodSeconds = period.Seconds();
    // A period of no length has no room for a window: the position stays at its start.
    if (!(periodSeconds > 0.0))
    {
        // Dividing by zero in fmod would give NaN, which would then stay in the position. The
        // negated test also catches a NaN period.
        m_position = 0.0f;
        return;
    }
    // fmod keeps the overshoot, even over several periods: with a period of 10 s, 9.9 plus a step
    // of 0.2 becomes 0.1, not 0.
    m_position = static_cast<float>(
        std::fmod(static_cast<double>(m_position) + m_speed.Step(), periodSeconds));
}

void QVI_ManualTimeLine::SetPeriodValue(uint32_t hundredths)
{
    period.SetValue(hundredths);
}

bool ReadTimeWindows(InArchive& archive, TimeWindowSet& windows)
{
    return archive.ReadElements(kWindowBytes, [&]() {
        TimeWindow window;
        if (!archive->ReadFloat(window.start) || !archive->ReadFloat(window.end) ||
            !archive->ReadFloat(window.fadeInEnd) || !archive->ReadFloat(window.fadeOutStart))
            return false;
        // A window the set refuses does not fail the read; the elements after it are still taken.
        windows.Insert(window);
        return true;
    });
}

void WriteTimeWindows(OutArchive& archive, const TimeWindowSet& windows)
{
    archive->WriteInt(static_cast<int>(windows.Size()));
    for (const TimeWindow& window : windows)
    {
        archive->WriteFloat(window.start);
        archive->WriteFloat(window.end);
        archive->WriteFloat(window.fadeInEnd);
        archive->WriteFloat(window.fadeOutStart);
    }
}
