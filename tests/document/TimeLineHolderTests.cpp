/*
 * Checks the holder that keeps a current time line together with stored lines, one per type.
 * Setting the type selects a stored line or makes a fresh one, SetTimeLine replaces the stored
 * line of the current type, and reading a record changes the current line without storing it. Most
 * checks compare addresses, because what matters is whether the same line object comes back, not
 * whether an equal one does. The record tests feed hand-built bytes or the holder's own output
 * through the archive classes.
 */
#include "document/timelines/DependentTimeLine.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "TimingTestSupport.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace timing_test;

namespace
{
// A null line gives false too, since dynamic_cast of a null pointer yields null, so this also
// checks that a line is there.
template <class Kind> bool IsKind(const QVI_Timing* line)
{
    return dynamic_cast<const Kind*>(line) != nullptr;
}

// "QVI_SmartTiming" record fields after its header, with a random line of hidden 10..20.
Bytes SmartTimingFields(int32_t type, const qvi_string& lineClass)
{
    Bytes bytes;
    bytes.I32(type).I32(0).I32(0).Header(lineClass, 1);
    // The random line has six fields before its base header: hidden range, shown range, then the
    // two fades. Any other class name is followed by the base header at once, which suits the
    // continuous line and the names that are meant to be unknown.
    if (lineClass == u"QVI_RandomTimeLine")
        bytes.U32(10).U32(20).U32(100).U32(100).U32(50).U32(50);
    return bytes.Header(u"QVI_Timing", 1);
}
} // namespace

TEST(SmartTiming, NewHolderShowsAContinuousLine)
{
    const QVI_SmartTiming holder;
    EXPECT_EQ(holder.Type(), QVI_SmartTiming::kContinuous);
    EXPECT_TRUE(IsKind<QVI_ContinuesTimeLine>(holder.Current()));
    EXPECT_EQ(holder.Current()->GetIntensity(), 1.0f);
    EXPECT_EQ(holder.StoredLine(0).Get(), holder.Current()) << "the first line is stored too";
}

TEST(SmartTiming, TypeSwitchesBringBackTheLineUsedBefore)
{
    QVI_SmartTiming holder;
    QVI_Timing* const continuous = holder.Current();
    holder.SetValue(QVI_SmartTiming::kRandom);
    QVI_Timing* const random = holder.Current();
    ASSERT_TRUE(IsKind<QVI_RandomTimeLine>(random));
    const auto* randomLine = static_cast<const QVI_RandomTimeLine*>(random);
    // Fades and ranges are stored in hundredths of a second: a fade of 50 is 0.5 s and the shown
    // minimum of 100 is 1.0 s.
    EXPECT_FLOAT_EQ(randomLine->fadeIn.Seconds(), 0.5f);
    EXPECT_FLOAT_EQ(randomLine->fadeOut.Seconds(), 0.5f);
    EXPECT_EQ(randomLine->shownRange.minimum.value, 100u);

    const struct
    {
        const char* fault;
        int type;
        QVI_Timing* expected; // null: a fresh line of the kind
    } steps[] = {
        {"back to 0 must restore the first continuous line", 0, continuous},
        {"back to 1 must restore the same random line, not a new one", 1, random},
        {"a type used for the first time gets a fresh line", 2, nullptr},
    };
    // The rows run in order on one holder. Types 0 and 1 have both been used by now, so their
    // lines must return, while type 2 is selected for the first time.
    for (const auto& s : steps)
    {
        holder.SetValue(s.type);
        if (s.expected)
            EXPECT_EQ(holder.Current(), s.expected) << s.fault;
        else
            EXPECT_TRUE(IsKind<QVI_ManualTimeLine>(holder.Current())) << s.fault;
    }
}

TEST(SmartTiming, TypeOutsideTheFourKeepsTheCurrentLine)
{
    const struct
    {
        const char* fault;
        int type;
    } cases[] = {
        {
            "one past the last type indexes past the stored lines",
            4,
        },
        {"a negative type indexes before them", -1},
        {"a large type from a legacy record", 7},
    };
    for (const auto& c : cases)
    {
        CountingListener listener;
        QVI_SmartTiming holder;
        holder.AppendListener(&listener);
        QVI_Timing* const before = holder.Current();
        holder.SetValue(c.type);
        EXPECT_EQ(holder.Current(), before) << c.fault;
        // Asking for a stored line with a type outside 0..3 gives null instead of reaching outside
        // the four entries.
        EXPECT_EQ(holder.StoredLine(c.type).Get(), nullptr) << c.fault;
        EXPECT_EQ(listener.calls, 1) << c.fault << ": the change itself is still announced";
        holder.SetValue(QVI_SmartTiming::kManual);
        EXPECT_TRUE(IsKind<QVI_ManualTimeLine>(holder.Current()))
            << c.fault << ": and later ones work";
        holder.RemoveListener(&listener);
    }
}

TEST(SmartTiming, SetTimeLineReplacesTheStoredLineOfTheCurrentType)
{
    QVI_SmartTiming holder;
    // Type 3 is chosen and then given a manual line, whose own type would be 2, so the test can
    // tell whether the type follows the line's class.
    holder.SetValue(QVI_SmartTiming::kDepended);
    auto line = std::make_unique<QVI_ManualTimeLine>();
    // Taken before the move, which leaves the unique_ptr empty. The holder owns the line
    // afterwards, so the address stays usable for comparing.
    QVI_Timing* const set = line.get();
    holder.SetTimeLine(std::move(line));
    EXPECT_EQ(holder.Current(), set);
    EXPECT_EQ(holder.StoredLine(3).Get(), set);
    EXPECT_EQ(holder.Type(), QVI_SmartTiming::kDepended) << "the type must not follow the line";
    // Leaving type 3 and returning makes the holder fetch the line from its stored entries instead
    // of just keeping the current one.
    holder.SetValue(0);
    holder.SetValue(3);
    EXPECT_EQ(holder.Current(), set) << "switching back must find the line that was set";
}

TEST(SmartTiming, CopySharesTheLinesItWasCopiedFrom)
{
    QVI_SmartTiming original;
    original.SetValue(QVI_SmartTiming::kRandom);
    original.flags = 0x20;
    original.furtherList = {7, 8};
    const QVI_SmartTiming copy(original);
    EXPECT_EQ(copy.furtherList, (std::vector<int32_t>{7, 8})) << "the further list is copied";
    EXPECT_EQ(copy.Current(), original.Current());
    EXPECT_EQ(copy.StoredLine(0).Get(), original.StoredLine(0).Get());
    EXPECT_EQ(copy.Current(), original.StoredLine(1).Get());
    EXPECT_EQ(copy.flags, 0x20);
    // The listeners of the original are not copied along with the values.
    EXPECT_EQ(copy.ListenerCount(), 1u) << "only the copy's own undo control listens";
    // After Reset the line is hidden with its switch time at 0, so the first positive time starts
    // the fade-in. Both holders point to one line object, so the original reports that phase as
    // well.
    copy.Current()->Reset();
    copy.Current()->Update(0.1f);
    EXPECT_EQ(original.Current()->GetPhase(), kPhaseFadingIn)
        << "advancing the copy's line must change what the original reports";
}

TEST(SmartTiming, ReadingTakesTheRecordedLineWithoutStoringIt)
{
    // These bytes start after the record header, so the version 1 is passed to Read by hand.
    Reader reader(SmartTimingFields(1, u"QVI_RandomTimeLine"));
    QVI_SmartTiming holder;
    QVI_Timing* const constructed = holder.Current();
    ASSERT_TRUE(holder.Read(reader.archive, 1));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(holder.Type(), 1) << "the type is read as it is";
    // Held, so that a fresh line cannot take the read line's address.
    const QN_SafePtr<QVI_Timing> readLine = holder.CurrentLine();
    QVI_Timing* const read = readLine.Get();
    ASSERT_TRUE(IsKind<QVI_RandomTimeLine>(read));
    EXPECT_EQ(static_cast<QVI_RandomTimeLine*>(read)->hiddenRange.minimum.value, 10u);
    EXPECT_EQ(read->GetPhase(), kPhaseHidden) << "the read line is reset";

    // A null in notExpected or expected means that the row does not check that side. The manual
    // row comes first to move the holder off the line it has read, so that the next switch to 1
    // has to go to the stored entries.
    const struct
    {
        const char* fault;
        int type;
        QVI_Timing* notExpected;
        QVI_Timing* expected;
    } steps[] = {
        {"a fresh manual line", 2, nullptr, nullptr},
        {"reading must not have filled the stored random line", 1, read, nullptr},
        {"the stored continuous line of construction stays", 0, nullptr, constructed},
    };
    for (const auto& s : steps)
    {
        holder.SetValue(s.type);
        if (s.notExpected)
            EXPECT_NE(holder.Current(), s.notExpected) << s.fault;
        if (s.expected)
            EXPECT_EQ(holder.Current(), s.expected) << s.fault;
    }
    ASSERT_TRUE(IsKind<QVI_RandomTimeLine>(holder.StoredLine(1).Get()));
    // The recorded line had a hidden minimum of 10 and a default line has 100, so this value tells
    // the two apart even without their addresses.
    EXPECT_EQ(
        static_cast<QVI_RandomTimeLine*>(holder.StoredLine(1).Get())->hiddenRange.minimum.value,
        100u)
        << "the fresh random line has default values";
}

TEST(SmartTiming, RecordWithoutAUsableLineFailsAndKeepsTheLine)
{
    // The first two records are complete but name no known class; the last two end too early, one
    // after the first field of the random line and one before the line's header.
    const struct
    {
        const char* fault;
        Bytes bytes;
    } cases[] = {
        {"an unknown class name must not leave a null current line",
         SmartTimingFields(0, u"QVI_NoSuchTimeLine")},
        {"letter case counts in class names", SmartTimingFields(0, u"qvi_continuestimeline")},
        {"a record cut inside the line",
         Bytes().I32(1).I32(0).I32(0).Header(u"QVI_RandomTimeLine", 1).U32(10)},
        {"a record cut before the line", Bytes().I32(1).I32(0)},
    };
    for (const auto& c : cases)
    {
        Reader reader(c.bytes);
        QVI_SmartTiming holder;
        QVI_Timing* const before = holder.Current();
        // The failure is reported twice, by the return value and by the archive's own flag, and
        // the line from construction has to survive it.
        EXPECT_FALSE(holder.Read(reader.archive, 1)) << c.fault;
        EXPECT_TRUE(reader.archive.Failed()) << c.fault << ": the load must fail";
        EXPECT_EQ(holder.Current(), before) << c.fault;
    }
}

TEST(SmartTiming, WrittenRecordReadsBackTheSameLine)
{
    QVI_SmartTiming written;
    written.SetValue(QVI_SmartTiming::kManual);
    written.timeMode.value = 2;
    written.flags = 0x21;
    written.furtherList = {5}; // not part of the record
    auto* manual = static_cast<QVI_ManualTimeLine*>(written.Current());
    manual->period.SetValue(420);
    manual->windows.Insert({1, 2, 1.5f, 1.75f});

    QN_IOF_W stream;
    OutArchive out(&stream);
    written.Write(out);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R in(&buffer);
    InArchive archive(&in);
    int version = 0;
    QVI_SmartTiming read;
    // Write puts a record header in front of the fields. It has to be consumed first, and it
    // supplies the version that Read needs.
    ASSERT_TRUE(archive.ReadRecordHeader(version));
    ASSERT_TRUE(read.Read(archive, version));
    EXPECT_EQ(buffer.Remaining(), 0u);
    EXPECT_EQ(read.Type(), 2);
    EXPECT_EQ(read.timeMode.value, 2);
    EXPECT_EQ(read.flags, 0x21);
    // The written holder had {5} here, so an empty list shows that the record does not carry it.
    EXPECT_TRUE(read.furtherList.empty());
    ASSERT_TRUE(IsKind<QVI_ManualTimeLine>(read.Current()));
    const auto* readManual = static_cast<QVI_ManualTimeLine*>(read.Current());
    EXPECT_EQ(readManual->period.value, 420u);
    ASSERT_EQ(readManual->windows.Size(), 1u);
    EXPECT_FLOAT_EQ(readManual->windows.begin()->fadeOutStart, 1.75f);
}
