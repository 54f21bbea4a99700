// The millisecond times of the oldest effect records, made into a random time line.
#include "document/timelines/LegacyTiming.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"

#include <gtest/gtest.h>

TEST(LegacyRandomTimes, BecomeARandomLineInHundredthsUnderTheTypeAsked)
{
    const struct
    {
        const char* fault;
        LegacyLineType type;
        int heldType;
    } cases[] = {
        {"the type kept: the line stored under the manual type", LegacyLineType::Kept,
         QVI_SmartTiming::kManual},
        {"the type made random quietly", LegacyLineType::Random, QVI_SmartTiming::kRandom},
    };
    for (const auto& c : cases)
    {
        QVI_SmartTiming timing;
        // Starts as manual, so Kept must leave this type standing while Random replaces it.
        timing.value = QVI_SmartTiming::kManual;
        // Milliseconds for hidden minimum and maximum, shown minimum and maximum, fade-in and
        // fade-out. The final 9 tells truncation from rounding: 1009 / 10 gives 100, not 101.
        const LegacyRandomTimes times{1009, 2019, 3029, 4039, 5049, 6059};
        ApplyLegacyRandomTimes(times, c.type, timing);
        // The cast checks the line's real class, since under the manual type the held type alone
        // would not reveal a random line.
        const auto* line = dynamic_cast<const QVI_RandomTimeLine*>(timing.Current());
        ASSERT_NE(line, nullptr) << c.fault;
        EXPECT_EQ(timing.Type(), c.heldType) << c.fault;
        EXPECT_EQ(timing.StoredLine(c.heldType).Get(), line) << c.fault;
        EXPECT_EQ(line->hiddenRange.minimum.value, 100u) << "1009 ms: truncated";
        EXPECT_EQ(line->hiddenRange.maximum.value, 201u);
        EXPECT_EQ(line->shownRange.minimum.value, 302u);
        EXPECT_EQ(line->shownRange.maximum.value, 403u);
        // A value written without notification would leave the undo record behind.
        EXPECT_EQ(line->shownRange.maximum.UndoControl().LastValue(), 403u) << "notified";
        // 5049 ms becomes 504 hundredths, so the seconds read 5.04 and the last 9 ms are lost.
        EXPECT_FLOAT_EQ(line->fadeIn.Seconds(), 5.04f) << "notified: the seconds follow";
        EXPECT_FLOAT_EQ(line->fadeOut.Seconds(), 6.05f);
    }
}
