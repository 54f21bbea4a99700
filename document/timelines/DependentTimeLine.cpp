/*
 * Derives an object's visibility from the time line of another object, the master, found by GUID.
 * ResolveMaster, also run when the GUID parameter reports a change, looks the master up and keeps
 * its current line; without one this line reports hidden and intensity 0. In follow mode the
 * queries go straight to the master. In window mode Update watches the master's phase and lays out
 * four instants, which the queries compare with the time of the last update.
 */
#include "document/timelines/DependentTimeLine.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"

namespace
{
constexpr int kVersion = 2;

// The time line the runtime object registered under the GUID shows now; empty when there is
// no such object.
QN_SafePtr<QVI_Timing> FindMasterLine(const GUID& guid)
{
    const QVI_RenderObj* master = FindRenderObject(guid);
    if (!master || !master->Data())
        return {};
    return master->Data()->timing.CurrentLine();
}
} // namespace

QVI_DependedTimeLine::QVI_DependedTimeLine()
    : m_guidListener(&QVI_DependedTimeLine::OnMasterGuidChanged, this, &masterGuid)
{
}

void QVI_DependedTimeLine::OnMasterGuidChanged(QVI_DependedTimeLine* line)
{
    line->ResolveMaster();
}

void QVI_DependedTimeLine::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_DependedTimeLine", kVersion);
    WriteParam(archive, masterGuid);
    WriteParam(archive, mode);
    WriteRange(archive, delayRange);
    WriteRange(archive, shownRange);
    WriteParam(archive, fadeIn);
    WriteParam(archive, fadeOut);
    WriteBaseRecord(archive);
}

bool QVI_DependedTimeLine::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, masterGuid, ParamRead::Raw))
        return false;
    // Version 1 goes from the GUID straight to the base record, so reading a mode here would eat
    // the base record's bytes.
    if (version < 2)
    {
        mode.value = kFollowMaster;
        return ReadBaseRecord(archive);
    }
    return ReadParam(archive, mode, ParamRead::Raw) && ReadRawRange(archive, delayRange) &&
           ReadRawRange(archive, shownRange) && ReadParam(archive, fadeIn, ParamRead::Refreshing) &&
           ReadParam(archive, fadeOut, ParamRead::Refreshing) && ReadBaseRecord(archive);
}

void QVI_DependedTimeLine::ResolveMaster()
{
    // Released first, so a missing or refused candidate leaves the line without a master instead
    // of with the former one.
    m_master.Release();
    QN_SafePtr<QVI_Timing> candidate = FindMasterLine(masterGuid.value);
    if (candidate && !WouldFollowItself(candidate.Get()))
        m_master = candidate;
    m_scheduled = false;
    // Counting the new master as hidden so far lets one that is already visible start a window at
    // the next update.
    m_lastMasterPhase = kPhaseHidden;
}

// Every master accepted so far passed this test, so the chain from any line ends.
bool QVI_DependedTimeLine::WouldFollowItself(const QVI_Timing* candidate) const
{
    while (candidate)
    {
        // Example: A follows B, and B is now given A as master. The walk from A reaches A, then
        // A's master B, which is this line, so A is refused.
        if (candidate == this)
            return true;
        const auto* dependent = dynamic_cast<const QVI_DependedTimeLine*>(candidate);
        candidate = dependent ? dependent->m_master.Get() : nullptr;
    }
    return false;
}

void QVI_DependedTimeLine::Update(float now)
{
    if (mode.value != kWindowOnMaster || !m_master)
        return;
    m_time = now;
    // Cleared before the phase test, so one update can end a window and start the next. While a
    // window runs, a master that hides and reappears does not restart it.
    if (m_scheduled && now > m_times[3])
        m_scheduled = false;
    const int masterPhase = m_master->GetPhase();
    // The master has just become visible.
    if (!m_scheduled && masterPhase != kPhaseHidden && m_lastMasterPhase == kPhaseHidden)
        ScheduleWindow(now);
    m_lastMasterPhase = masterPhase;
}

void QVI_DependedTimeLine::ScheduleWindow(float now)
{
    m_scheduled = true;
    // At now = 10 with a delay of 1 s, fades of 0.5 s and a shown time of 2 s, the four times are
    // 11, 11.5, 13.5 and 14.
    m_times[0] = now + delayRange.PickSeconds();
    m_times[1] = m_times[0] + fadeIn.Seconds();
    m_times[2] = m_times[1] + shownRange.PickSeconds();
    m_times[3] = m_times[2] + fadeOut.Seconds();
}

float QVI_DependedTimeLine::GetIntensity() const
{
    if (!m_master)
        return 0.0f;
    if (mode.value == kFollowMaster)
        return m_master->GetIntensity();
    // The tests run from the last instant back, so the first match names the stage. With times 11,
    // 11.5, 13.5 and 14, x = 13.75 gives 1 - 0.25 / 0.5 = 0.5. Before the first window all four
    // times are 0, so a positive x is already past the end.
    const float x = m_time;
    // Strict comparisons: a fade of no length is never inside, so nothing divides by zero.
    if (x > m_times[3])
        return 0.0f;
    if (x > m_times[2])
        return ClampIntensity(1.0f - (x - m_times[2]) / (m_times[3] - m_times[2]));
    if (x > m_times[1])
        return 1.0f;
    if (x > m_times[0])
        return ClampIntensity((x - m_times[0]) / (m_times[1] - m_times[0]));
    return 0.0f;
}

int QVI_DependedTimeLine::GetPhase() const
{
    if (!m_master)
        return kPhaseHidden;
    if (mode.value == kFollowMaster)
        return m_master->GetPhase();
    // Uses the same comparisons as GetIntensity; change both together, or phase and intensity will
    // disagree at the boundaries.
    const float x = m_time;
    if (x > m_times[3])
        return kPhaseHidden;
    if (x > m_times[2])
        return kPhaseFadingOut;
    if (x > m_times[1])
        return kPhaseShown;
    if (x > m_times[0])
        return kPhaseFadingIn;
    return kPhaseHidden;
}
