/*
 * Cycles an object through hidden, fading in, shown and fading out, with the hidden and shown
 * times picked from ranges. Update compares the time with the next switch: once past it, Switch
 * enters the following phase and sets the next switch time, and until then a running fade is
 * computed from the time remaining. Reset must run before the first update, which the constructor
 * sees to.
 */
#include "document/timelines/RandomTimeLine.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/TimeLineHolder.h"

namespace
{
constexpr int kVersion = 1;

// Hundredths of a second from the holder's seconds, truncated.
unsigned int ToHundredths(float seconds)
{
    const float hundredths = seconds * 100.0f;
    // Written as a negated test so that NaN gives 0 too, like a negative value.
    if (!(hundredths >= 0.0f))
        return 0;
    // As a float this constant rounds up to 2 to the power 32, so whatever passes the test fits
    // the cast below.
    if (hundredths >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<unsigned int>(hundredths);
}
} // namespace

QVI_RandomTimeLine::QVI_RandomTimeLine()
{
    QVI_RandomTimeLine::Reset();
}

void QVI_RandomTimeLine::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_RandomTimeLine", kVersion);
    WriteRange(archive, hiddenRange);
    WriteRange(archive, shownRange);
    WriteParam(archive, fadeIn);
    WriteParam(archive, fadeOut);
    WriteBaseRecord(archive);
}

bool QVI_RandomTimeLine::Read(InArchive& archive, int)
{
    return ReadRawRange(archive, hiddenRange) && ReadRawRange(archive, shownRange) &&
           ReadParam(archive, fadeIn, ParamRead::Refreshing) &&
           ReadParam(archive, fadeOut, ParamRead::Refreshing) && ReadBaseRecord(archive);
}

void QVI_RandomTimeLine::Reset()
{
    QVI_Timing::Reset();
    m_nextSwitch = 0.0f;
    m_fadeRate = 0.0f;
    m_phase = kPhaseHidden;
    // Picked here because the first cycle starts with the fade-in and does not pass through the
    // branch of Switch that picks later ones.
    m_shownDuration = shownRange.PickSeconds();
}

void QVI_RandomTimeLine::Update(float now)
{
    QVI_Timing::Update(now);
    if (now > m_nextSwitch)
    {
        // One phase at most per update, even when the time has jumped past several; Switch has
        // already set the intensity.
        Switch(now);
        return;
    }
    const float remaining = m_nextSwitch - now;
    // A fade-in of 0.5 s has a rate of 2, so with 0.125 s remaining the intensity is 1 - 0.25 =
    // 0.75.
    if (m_phase == kPhaseFadingIn)
        m_intensity = ClampIntensity(1.0f - remaining * m_fadeRate);
    else if (m_phase == kPhaseFadingOut)
        m_intensity = ClampIntensity(remaining * m_fadeRate);
}

void QVI_RandomTimeLine::Switch(float now)
{
    switch (m_phase)
    {
    case kPhaseShown:
        m_phase = kPhaseFadingOut;
        m_intensity = 1.0f;
        StartFade(now, fadeOut.Seconds());
        break;
    case kPhaseHidden:
        m_phase = kPhaseFadingIn;
        m_intensity = 0.0f;
        StartFade(now, fadeIn.Seconds());
        break;
    case kPhaseFadingIn:
        m_phase = kPhaseShown;
        m_intensity = 1.0f;
        m_fadeRate = 0.0f;
        // Counted from now, not from the planned switch, so a late update shifts the rest of the
        // cycle instead of shortening this phase.
        m_nextSwitch = now + m_shownDuration;
        break;
    default:
        m_phase = kPhaseHidden;
        m_intensity = 0.0f;
        m_fadeRate = 0.0f;
        m_nextSwitch = now + hiddenRange.PickSeconds();
        // Picked as the hidden phase begins, so GetCycleLength already describes the cycle to
        // come.
        m_shownDuration = shownRange.PickSeconds();
        break;
    }
}

void QVI_RandomTimeLine::StartFade(float now, float length)
{
    // A length too small to change now in float precision counts as no length in the test below.
    m_nextSwitch = now + length;
    // A fade of no length keeps the old rate and ends at the next update.
    if (m_nextSwitch != now)
        m_fadeRate = 1.0f / (m_nextSwitch - now);
}

float QVI_RandomTimeLine::GetCycleLength() const
{
    return fadeOut.Seconds() + fadeIn.Seconds() + m_shownDuration;
}

void QVI_RandomTimeLine::ApplyDefaults(const QVI_SmartTiming& holder)
{
    fadeIn.SetValue(ToHundredths(holder.DefaultFadeIn()));
    fadeOut.SetValue(ToHundredths(holder.DefaultFadeOut()));
    const unsigned int shown = ToHundredths(holder.DefaultShownTime());
    // Both bounds get the same value, which leaves the range no width. They are stored without
    // notification, unlike the fades; the hidden range is not touched.
    for (MediaParamT<unsigned int>* bound : {&shownRange.maximum, &shownRange.minimum})
    {
        bound->value = shown;
        bound->UndoControl().OnChanged(nullptr);
    }
}
