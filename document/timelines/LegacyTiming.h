// The timing record of older documents and its conversion into a time line of today's holder.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/params/ScaledParams.h"
#include "document/timelines/TimeWindow.h"

#include <cstdint>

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

// The timing values of the oldest effect records, in milliseconds: each record keeps its own
// fields in its own order, and its reader gathers them here.
struct LegacyRandomTimes
{
    uint32_t hiddenMinimum = 0;
    uint32_t hiddenMaximum = 0;
    uint32_t shownMinimum = 0;
    uint32_t shownMaximum = 0;
    uint32_t fadeIn = 0;
    uint32_t fadeOut = 0;
};

enum class LegacyLineType
{
    // The holder's type choice stays what the record gave it.
    Kept,
    // The holder's type choice becomes random, stored as it is: no line of the type is made.
    Random,
};

// A new random time line with every value in hundredths of a second (milliseconds / 10,
// truncated), each set through its parameter with notification, made the holder's line (the
// stored line of its type, after the type change the caller asks for).
void ApplyLegacyRandomTimes(const LegacyRandomTimes& times, LegacyLineType type,
                            QVI_SmartTiming& timing);
