// The timing record of older documents and its conversion into a time line of today's holder.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/params/ScaledParams.h"
#include "document/timelines/TimeWindow.h"

class InArchive;
class QVI_SmartTiming;

class QN_TimeLineControl : public QN_IOF_Item
{
public:
    static constexpr int kVersion = 2;

    void Write(OutArchive& archive) const override;
    // The fields after the record's header; version 1 has no period.
    bool Read(InArchive& archive, int version);

    // 0 continuous, 1 random, 2 manual.
    MediaParamT<int> mode;
    MediaParamT<int> timeMode;
    TimeRange hiddenRange;
    TimeRange shownRange;
    TimeParam fadeIn{50};
    TimeParam fadeOut{50};
    TimeWindowSet windows;
    TimeParam period{1000};
};

// Reads the record (its header, then its fields by its version) and gives the holder the type,
// the time line and the time mode it describes. A mode other than 0, 1 or 2 leaves the holder's
// line as it is. False when the record cannot be read; the holder is then unchanged.
bool ReadLegacyTiming(InArchive& archive, QVI_SmartTiming& timing);

// Gives the holder the legacy record's type, a new time line built from its values, and its
// time mode.
void ConvertLegacyTiming(const QN_TimeLineControl& legacy, QVI_SmartTiming& timing);
