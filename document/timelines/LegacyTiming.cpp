/*
 * Turns the timing values of older documents into a time line object held by a QVI_SmartTiming.
 * ReadLegacyTiming reads the record into a temporary, and ConvertLegacyTiming picks a line class
 * by its mode, fills the line and hands it over. ApplyLegacyRandomTimes starts from plain
 * millisecond values instead and builds a random line whatever the holder's type. Where the
 * holder's type changes, it is stored before the line, because SetTimeLine files the line under
 * the type held at that moment.
 */
#include "document/timelines/LegacyTiming.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"

namespace
{
// The value stored as it is, the undo control brought up to date, nobody told.
template <class T> void StoreQuietly(MediaParamT<T>& param, const T& newValue)
{
    param.value = newValue;
    param.UndoControl().OnChanged(nullptr);
}

void CopyRangeQuietly(TimeRange& to, const TimeRange& from)
{
    StoreQuietly(to.minimum, from.minimum.value);
    StoreQuietly(to.maximum, from.maximum.value);
}

// Raw value, scale and offset, then one notification so listeners recompute.
void CopyTime(TimeParam& to, const TimeParam& from)
{
    to.value = from.value;
    to.SetMapping(from.Scale(), from.Offset());
    to.Notify(nullptr);
}

std::unique_ptr<QVI_Timing> BuildRandom(const QN_TimeLineControl& legacy)
{
    auto line = std::make_unique<QVI_RandomTimeLine>();
    CopyRangeQuietly(line->hiddenRange, legacy.hiddenRange);
    CopyRangeQuietly(line->shownRange, legacy.shownRange);
    CopyTime(line->fadeIn, legacy.fadeIn);
    CopyTime(line->fadeOut, legacy.fadeOut);
    return line;
}

void SetHundredths(MediaParamT<unsigned int>& param, uint32_t milliseconds)
{
    // Integer division drops the rest: 1259 ms becomes 125 hundredths, and anything under 10 ms
    // becomes 0.
    param.SetValue(milliseconds / 10);
}

std::unique_ptr<QVI_Timing> BuildManual(const QN_TimeLineControl& legacy)
{
    auto line = std::make_unique<QVI_ManualTimeLine>();
    line->windows = legacy.windows;
    CopyTime(line->period, legacy.period);
    return line;
}

std::unique_ptr<QVI_Timing> BuildLine(const QN_TimeLineControl& legacy)
{
    switch (legacy.mode.value)
    {
    case QVI_SmartTiming::kContinuous:
        // A continuous line takes no values from the record, so it is made by class name and left
        // unfilled.
        return QVI_Timing::CreateByName(u"QVI_ContinuesTimeLine");
    case QVI_SmartTiming::kRandom:
        return BuildRandom(legacy);
    case QVI_SmartTiming::kManual:
        return BuildManual(legacy);
    default:
        // No line for an unknown mode: SetTimeLine ignores null, while the holder still takes the
        // mode as its type value.
        return nullptr;
    }
}
} // namespace

void QN_TimeLineControl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_TimeLineControl", kVersion);
    archive->WriteInt(mode.value);
    archive->WriteInt(timeMode.value);
    WriteRange(archive, hiddenRange);
    WriteRange(archive, shownRange);
    WriteParam(archive, fadeIn);
    WriteParam(archive, fadeOut);
    WriteTimeWindows(archive, windows);
    WriteParam(archive, period);
}

bool QN_TimeLineControl::Read(InArchive& archive, int version)
{
    // The order must match Write, as the fields carry no names in the stream.
    if (!ReadParam(archive, mode, ParamRead::Raw) ||
        !ReadParam(archive, timeMode, ParamRead::Raw) || !ReadRawRange(archive, hiddenRange) ||
        !ReadRawRange(archive, shownRange) || !ReadParam(archive, fadeIn, ParamRead::Refreshing) ||
        !ReadParam(archive, fadeOut, ParamRead::Refreshing) || !ReadTimeWindows(archive, windows))
        return false;
    // The period is the last field, so a version 1 record simply ends before it, and the parameter
    // stays as constructed.
    return version < 2 || ReadParam(archive, period, ParamRead::Refreshing);
}

bool ReadLegacyTiming(InArchive& archive, QVI_SmartTiming& timing)
{
    int version = 0;
    // A temporary takes the fields, so a read that fails halfway has not touched the holder.
    QN_TimeLineControl legacy;
    if (!archive.ReadRecordHeader(version) || !legacy.Read(archive, version))
        return false;
    ConvertLegacyTiming(legacy, timing);
    return true;
}

void ConvertLegacyTiming(const QN_TimeLineControl& legacy, QVI_SmartTiming& timing)
{
    // Stored as it is: no type change runs, so no line of the type is made here.
    timing.value = legacy.mode.value;
    // Must follow the type's assignment: with mode 1 the random line lands in slot 1, where a
    // later switch back to that type finds it.
    timing.SetTimeLine(BuildLine(legacy));
    StoreQuietly(timing.timeMode, legacy.timeMode.value);
}

void ApplyLegacyRandomTimes(const LegacyRandomTimes& times, LegacyLineType type,
                            QVI_SmartTiming& timing)
{
    auto line = std::make_unique<QVI_RandomTimeLine>();
    SetHundredths(line->hiddenRange.minimum, times.hiddenMinimum);
    SetHundredths(line->hiddenRange.maximum, times.hiddenMaximum);
    SetHundredths(line->shownRange.minimum, times.shownMinimum);
    SetHundredths(line->shownRange.maximum, times.shownMaximum);
    SetHundredths(line->fadeIn, times.fadeIn);
    SetHundredths(line->fadeOut, times.fadeOut);
    // With Kept, the random line is filed under the type the holder already has, even when that
    // type is not random.
    if (type == LegacyLineType::Random)
        timing.value = QVI_SmartTiming::kRandom;
    timing.SetTimeLine(std::move(line));
}
