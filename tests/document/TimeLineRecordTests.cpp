/*
 * Checks the byte layout of the time line records in both directions. In the first test hand-built
 * bytes go through ReadTimeLine, which picks the class from the name in the header, and a check
 * for that class then looks at the fields. In the second test lines are changed from their
 * defaults, written to a stream and read back the same way. Both tests also require that no bytes
 * are left over, because a reader that stops early or late would shift whatever follows in an
 * archive.
 */
#include "document/timelines/DependentTimeLine.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/RandomTimeLine.h"
#include "TimingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace timing_test;

namespace
{
// The first group holds the 9, so the text has to parse to the same value as MakeGuid(9).
const qvi_string kGuidText = u"{00000009-1111-2222-0102-030405060708}";

// One record and the check for the line it produces. The check returns void because the ASSERT
// macros need that; a failing one leaves the check, not the loop around it.
struct RecordCase
{
    const char* fault;
    Bytes bytes;
    std::function<void(const QVI_Timing&)> check;
};
} // namespace

TEST(TimeLineRecord, EachKindReadsItsFieldsThroughTheRegistry)
{
    const RecordCase cases[] = {
        {"continuous: the base header follows at once",
         Bytes().Header(u"QVI_ContinuesTimeLine", 1).Header(u"QVI_Timing", 1),
         [](const QVI_Timing& line) {
             EXPECT_NE(dynamic_cast<const QVI_ContinuesTimeLine*>(&line), nullptr);
         }},
        {"random: ranges, then fades",
         Bytes()
             .Header(u"QVI_RandomTimeLine", 1)
             .U32(1)
             .U32(2)
             .U32(3)
             .U32(4)
             .U32(120)
             .U32(240)
             .Header(u"QVI_Timing", 1),
         [](const QVI_Timing& line) {
             const auto* random = dynamic_cast<const QVI_RandomTimeLine*>(&line);
             ASSERT_NE(random, nullptr);
             // The four range values are all different, so swapped fields or swapped ends of a
             // range would show up here.
             EXPECT_EQ(random->hiddenRange.maximum.value, 2u);
             EXPECT_EQ(random->shownRange.minimum.value, 3u);
             // 120 hundredths are 1.2 s. Seconds are derived from the stored value, so a read that
             // set the value alone would leave the old default.
             EXPECT_FLOAT_EQ(random->fadeIn.Seconds(), 1.2f)
                 << "the refreshing read recomputes seconds";
             EXPECT_FLOAT_EQ(random->fadeOut.Seconds(), 2.4f);
         }},
        {"manual: a window meeting the one before it is dropped",
         Bytes()
             .Header(u"QVI_ManualTimeLine", 1)
             .U32(2000)
             .I32(2)
             .Window(1, 3, 1.5f, 2.5f)
             .Window(3, 5, 3.5f, 4.5f)
             .Header(u"QVI_Timing", 1),
         [](const QVI_Timing& line) {
             const auto* manual = dynamic_cast<const QVI_ManualTimeLine*>(&line);
             ASSERT_NE(manual, nullptr);
             EXPECT_FLOAT_EQ(manual->period.Seconds(), 20.0f);
             // The windows are 1..3 and 3..5. Sharing the instant 3 already counts as meeting, so
             // the second one is dropped and the first remains.
             ASSERT_EQ(manual->windows.Size(), 1u);
             EXPECT_FLOAT_EQ(manual->windows.begin()->end, 3.0f);
         }},
        {"dependent version 1 holds only the GUID; the mode is 0",
         Bytes().Header(u"QVI_DependedTimeLine", 1).Str(kGuidText).Header(u"QVI_Timing", 1),
         [](const QVI_Timing& line) {
             const auto* dependent = dynamic_cast<const QVI_DependedTimeLine*>(&line);
             ASSERT_NE(dependent, nullptr);
             EXPECT_EQ(dependent->masterGuid.value, MakeGuid(9));
             EXPECT_EQ(dependent->mode.value, 0);
             // Version 1 has no ranges, so the shown minimum keeps the 100 it got at construction.
             EXPECT_EQ(dependent->shownRange.minimum.value, 100u) << "defaults stay";
         }},
        {"dependent version 2: GUID, mode, ranges, fades",
         Bytes()
             .Header(u"QVI_DependedTimeLine", 2)
             .Str(kGuidText)
             .I32(1)
             .U32(10)
             .U32(20)
             .U32(30)
             .U32(40)
             .U32(60)
             .U32(70)
             .Header(u"QVI_Timing", 1),
         [](const QVI_Timing& line) {
             const auto* dependent = dynamic_cast<const QVI_DependedTimeLine*>(&line);
             ASSERT_NE(dependent, nullptr);
             EXPECT_EQ(dependent->masterGuid.value, MakeGuid(9));
             EXPECT_EQ(dependent->mode.value, 1);
             // The values 10 to 40 fill the delay range and then the shown range, minimum before
             // maximum; 60 and 70 are the fades, so the fade-out is 0.7 s.
             EXPECT_EQ(dependent->delayRange.maximum.value, 20u);
             EXPECT_EQ(dependent->shownRange.minimum.value, 30u);
             EXPECT_FLOAT_EQ(dependent->fadeOut.Seconds(), 0.7f);
             // Reading stores the GUID without looking it up, since the object it names may not
             // have been loaded yet. ResolveMaster has to follow later.
             EXPECT_FALSE(dependent->HasMaster()) << "resolved only once the objects exist";
         }},
    };
    for (const RecordCase& c : cases)
    {
        Reader reader(c.bytes);
        const auto line = reader.archive.ReadTimeLine();
        ASSERT_NE(line, nullptr) << c.fault;
        EXPECT_FALSE(reader.archive.Failed()) << c.fault;
        // A zero remainder proves that the fields of the class and the base header were consumed
        // completely, which the value checks alone would not notice.
        EXPECT_EQ(reader.Remaining(), 0u) << c.fault << ": the reader must end with the record";
        c.check(*line);
    }
}

TEST(TimeLineRecord, WrittenRecordsReadBackAsTheSameKind)
{
    // Each line gets at least one value that differs from its default, so a field missing from the
    // written record cannot pass by chance. The pointers are empty once the table below has taken
    // the lines.
    auto manual = std::make_unique<QVI_ManualTimeLine>();
    manual->windows.Insert({2, 4, 2.5f, 3.5f});
    auto dependent = std::make_unique<QVI_DependedTimeLine>();
    dependent->masterGuid.value = MakeGuid(3);
    dependent->mode.value = 1;
    dependent->delayRange.maximum.value = 77;
    auto random = std::make_unique<QVI_RandomTimeLine>();
    random->hiddenRange.minimum.value = 33;
    const struct
    {
        const char* fault;
        std::unique_ptr<QVI_Timing> line;
        std::function<void(const QVI_Timing&)> check;
    } cases[] = {
        {"manual", std::move(manual),
         [](const QVI_Timing& read) {
             const auto* m = dynamic_cast<const QVI_ManualTimeLine*>(&read);
             ASSERT_NE(m, nullptr);
             EXPECT_EQ(m->windows.Size(), 1u);
         }},
        {"dependent", std::move(dependent),
         [](const QVI_Timing& read) {
             const auto* d = dynamic_cast<const QVI_DependedTimeLine*>(&read);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->masterGuid.value, MakeGuid(3));
             EXPECT_EQ(d->mode.value, 1);
             EXPECT_EQ(d->delayRange.maximum.value, 77u);
         }},
        {"random", std::move(random),
         [](const QVI_Timing& read) {
             const auto* r = dynamic_cast<const QVI_RandomTimeLine*>(&read);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->hiddenRange.minimum.value, 33u);
         }},
    };
    for (const auto& c : cases)
    {
        QN_IOF_W stream;
        OutArchive out(&stream);
        // Writing goes through the base class pointer, so the record must name the actual class
        // for ReadTimeLine to rebuild the same kind.
        c.line->Write(out);
        const std::vector<uint8_t>& bytes = stream.Bytes();
        ResourceBuffer buffer(bytes.data(), bytes.size());
        QN_IOF_R in(&buffer);
        InArchive archive(&in);
        // No separate header read is needed here, unlike for a holder record: ReadTimeLine
        // consumes the header itself to find the class.
        const auto read = archive.ReadTimeLine();
        ASSERT_NE(read, nullptr) << c.fault;
        EXPECT_EQ(buffer.Remaining(), 0u) << c.fault;
        c.check(*read);
    }
}
