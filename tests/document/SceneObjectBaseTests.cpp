/*
 * Checks how scene objects load and save their base record and how the runtime objects made from
 * them behave. Records of versions 1 to 3 are built byte by byte and must come out as the time
 * line objects in use now, while version 4 is also written and read back. CreateRuntimeObject then
 * clones the scene object, registers the result under a GUID and lets it advance a local clock.
 * The clone has its own state but shares the time line of its scene object, so advancing or
 * restarting one is visible through the other.
 */
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "TimingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace timing_test;

namespace
{
// The "QN_TimeLineControl" record: mode, time mode 2, hidden 10..20, shown 30..40, fade-in 70,
// fade-out 80, the windows, and from version 2 on the period 500.
Bytes LegacyTiming(int32_t recordVersion, int32_t mode)
{
    Bytes bytes;
    bytes.Header(u"QN_TimeLineControl", recordVersion).I32(mode).I32(2);
    bytes.U32(10).U32(20).U32(30).U32(40).U32(70).U32(80);
    // The count 3 precedes the windows. The second one starts at 3, exactly where the first ends,
    // so a manual line keeps only those that start at 1 and 4.5.
    bytes.I32(3).Window(1, 3, 1.5f, 2.5f).Window(3, 4, 3.2f, 3.8f).Window(4.5f, 6, 5, 5.5f);
    if (recordVersion >= 2)
        bytes.U32(500);
    return bytes;
}

// What follows the name depends on the version: nothing in 1, the legacy timing in 2, the depth
// and the legacy timing in 3, the depth and a data record in 4. The callers append that part.
Bytes BaseRecordStart(int32_t version)
{
    return Bytes().Header(u"QN_ABObj_Constructor", version).Str(u"Tree");
}

// Gives null when the current line is of another type, so callers assert on the pointer before
// they use it.
const QVI_RandomTimeLine* AsRandom(const TestSceneObject& object)
{
    return dynamic_cast<const QVI_RandomTimeLine*>(object.timing.Current());
}

const QVI_ManualTimeLine* AsManual(const TestSceneObject& object)
{
    return dynamic_cast<const QVI_ManualTimeLine*>(object.timing.Current());
}

bool IsContinuous(const TestSceneObject& object)
{
    return dynamic_cast<const QVI_ContinuesTimeLine*>(object.timing.Current()) != nullptr;
}

// Reads the base record as the factory of a scene object would: its header, then its body.
bool ReadBaseRecord(Reader& reader, TestSceneObject& object)
{
    // The header supplies the version that Read needs to choose the layout, and the body is not
    // touched when the header fails.
    int version = 0;
    return reader.archive.ReadRecordHeader(version) && object.Read(reader.archive, version);
}

// One record with the values it must load. The fields hold what is compared for every record, and
// check covers what is particular to one. An ASSERT inside check leaves only that lambda, so the
// remaining cases still run.
struct LegacyCase
{
    const char* fault;
    Bytes bytes;
    unsigned int depth;
    int type;
    int timeMode;
    std::function<void(const TestSceneObject&, const QVI_Timing* constructed)> check;
};

// Versions 1 and 2 carry no depth, so 100 is expected there; the later records store 60 and 80 to
// show that theirs is read.
std::vector<LegacyCase> LegacyCases()
{
    return {
        {"version 1 ends after the name and shows continuously", BaseRecordStart(1), 100, 0, 0,
         [](const TestSceneObject& o, const QVI_Timing*) { EXPECT_TRUE(IsContinuous(o)); }},
        {"version 2, mode 0: a new continuous line", BaseRecordStart(2).Append(LegacyTiming(2, 0)),
         100, 0, 2,
         [](const TestSceneObject& o, const QVI_Timing* constructed) {
             EXPECT_TRUE(IsContinuous(o));
             // The type alone cannot tell a new continuous line from an old one, so the addresses
             // are compared.
             EXPECT_NE(o.timing.Current(), constructed);
         }},
        {"version 2, mode 1: a random line with the legacy ranges and fades",
         BaseRecordStart(2).Append(LegacyTiming(2, 1)), 100, 1, 2,
         [](const TestSceneObject& o, const QVI_Timing*) {
             // The four range bounds all differ, which exposes a swapped pair. The fades are
             // stored in hundredths: 70 becomes 0.7 s and 80 becomes 0.8 s.
             const QVI_RandomTimeLine* line = AsRandom(o);
             ASSERT_NE(line, nullptr);
             EXPECT_EQ(line->hiddenRange.minimum.value, 10u);
             EXPECT_EQ(line->hiddenRange.maximum.value, 20u);
             EXPECT_EQ(line->shownRange.minimum.value, 30u);
             EXPECT_EQ(line->shownRange.maximum.value, 40u);
             // The undo control has to take over the loaded value too, or it would still hold the
             // one from before the load.
             EXPECT_EQ(line->shownRange.maximum.UndoControl().LastValue(), 40u);
             EXPECT_FLOAT_EQ(line->fadeIn.Seconds(), 0.7f);
             EXPECT_FLOAT_EQ(line->fadeOut.Seconds(), 0.8f);
             EXPECT_EQ(o.timing.StoredLine(1).Get(), line) << "the line is stored for its type";
         }},
        {"version 2, mode 2: a manual line with the legacy windows and period",
         BaseRecordStart(2).Append(LegacyTiming(2, 2)), 100, 2, 2,
         [](const TestSceneObject& o, const QVI_Timing*) {
             const QVI_ManualTimeLine* line = AsManual(o);
             ASSERT_NE(line, nullptr);
             EXPECT_EQ(line->windows.Size(), 2u) << "the window meeting the first is dropped";
             EXPECT_FLOAT_EQ(line->windows.begin()->start, 1.0f);
             EXPECT_FLOAT_EQ((line->windows.begin() + 1)->start, 4.5f);
             EXPECT_FLOAT_EQ(line->period.Seconds(), 5.0f);
         }},
        {"version 2, mode 7: no line is made, the holder keeps its own",
         BaseRecordStart(2).Append(LegacyTiming(2, 7)), 100, 7, 2,
         [](const TestSceneObject& o, const QVI_Timing* constructed) {
             // The unknown mode is still kept as the type, which the table expects to be 7; only
             // the line stays as it was.
             EXPECT_EQ(o.timing.Current(), constructed);
         }},
        {"version 3 reads the depth; a version-1 timing record has no period",
         BaseRecordStart(3).U32(60).Append(LegacyTiming(1, 2)), 60, 2, 2,
         [](const TestSceneObject& o, const QVI_Timing*) {
             // The record ends after its windows, so the period is 10 s, not the 5 s that a stored
             // 500 would give.
             const QVI_ManualTimeLine* line = AsManual(o);
             ASSERT_NE(line, nullptr);
             EXPECT_FLOAT_EQ(line->period.Seconds(), 10.0f);
         }},
        {"version 4 reads the data record: GUID and timing",
         BaseRecordStart(4)
             .U32(80)
             .Header(u"QVI_RenderObjData", 1)
             .Str(u"{00000001-1111-2222-0102-030405060708}")
             .Header(u"QVI_SmartTiming", 1)
             .I32(2)
             .I32(0)
             .I32(0x20)
             .Header(u"QVI_ManualTimeLine", 1)
             .U32(300)
             .I32(1)
             .Window(0, 1, 0.5f, 0.5f)
             .Header(u"QVI_Timing", 1),
         80, 2, 0,
         [](const TestSceneObject& o, const QVI_Timing*) {
             // The three integers after the timing header are type 2, time mode 0 and flags 0x20.
             // The manual line's own record follows with period 300, one window and the nested
             // header of its base, so each level has to consume exactly its part.
             EXPECT_EQ(o.guid, MakeGuid(1));
             EXPECT_EQ(o.timing.flags, 0x20);
             const QVI_ManualTimeLine* line = AsManual(o);
             ASSERT_NE(line, nullptr);
             EXPECT_FLOAT_EQ(line->period.Seconds(), 3.0f);
         }},
    };
}
} // namespace

TEST(SceneObjectBase, LegacyBaseRecordsConvertToTimeLines)
{
    for (const LegacyCase& c : LegacyCases())
    {
        TestSceneObject object;
        // Held, so that a new line cannot take the constructed line's address.
        const QN_SafePtr<QVI_Timing> constructed = object.timing.CurrentLine();
        Reader reader(c.bytes);
        // The remaining checks mean nothing for a record that was not read, so a failure ends the
        // test here.
        ASSERT_TRUE(ReadBaseRecord(reader, object)) << c.fault;
        EXPECT_FALSE(reader.archive.Failed()) << c.fault;
        // Success alone would not reveal a reader that stops early; in a longer stream the
        // leftover bytes would be taken for the start of the next item.
        EXPECT_EQ(reader.Remaining(), 0u)
            << c.fault << ": the reader must end where the record does";
        EXPECT_EQ(object.name, u"Tree") << c.fault;
        EXPECT_EQ(object.depth.value, c.depth) << c.fault;
        EXPECT_EQ(object.timing.Type(), c.type) << c.fault;
        EXPECT_EQ(object.timing.timeMode.value, c.timeMode) << c.fault;
        // Loading must update the undo control along with the value itself.
        EXPECT_EQ(object.timing.timeMode.UndoControl().LastValue(), c.timeMode) << c.fault;
        c.check(object, constructed.Get());
    }
}

// Cuts every record at each length from 0 to one byte short of the whole, so the data ends once
// inside or before each field.
TEST(SceneObjectBase, RecordCutShortFailsWithoutCrashing)
{
    for (const LegacyCase& c : LegacyCases())
    {
        const std::vector<uint8_t>& whole = c.bytes.Get();
        for (size_t length = 0; length < whole.size(); ++length)
        {
            // The prefix gets an allocation of its own; with a view into the whole record, a read
            // past the cut would still find valid bytes.
            std::vector<uint8_t> prefix(whole.begin(), whole.begin() + length);
            ResourceBuffer buffer(prefix.data(), prefix.size());
            QN_IOF_R stream(&buffer);
            InArchive archive(&stream);
            TestSceneObject object;
            int version = 0;
            const bool read = archive.ReadRecordHeader(version) && object.Read(archive, version);
            // A failure may show in the return value or in the archive's state, so either one
            // counts. Only a read that reports success on both is wrong.
            EXPECT_FALSE(read && !archive.Failed()) << c.fault << ", cut at " << length;
            // Even a half-read object must keep a current line, since its users call through that
            // pointer.
            ASSERT_NE(object.timing.Current(), nullptr) << c.fault << ", cut at " << length;
        }
    }
}

TEST(SceneObjectBase, WrittenRecordReadsBackAsVersionFour)
{
    TestSceneObject written;
    // These values differ from what a version 1 record leaves behind, which is depth 100, type 0
    // and time mode 0, so a field lost in writing or reading shows up.
    written.name = u"Lamp";
    written.depth.value = 250;
    written.guid = MakeGuid(77);
    written.timing.SetValue(QVI_SmartTiming::kRandom);
    written.timing.timeMode.value = 2;

    QN_IOF_W stream;
    OutArchive out(&stream);
    written.Write(out);
    const std::vector<uint8_t>& raw = stream.Bytes();
    ResourceBuffer buffer(raw.data(), raw.size());
    QN_IOF_R in(&buffer);
    InArchive archive(&in);
    TestSceneObject read;
    int version = 0;
    ASSERT_TRUE(archive.ReadRecordHeader(version) && read.Read(archive, version));
    EXPECT_EQ(version, 4);
    // Nothing may be left over: the writer and the reader must agree on the length as well as on
    // the values.
    EXPECT_EQ(buffer.Remaining(), 0u);
    EXPECT_EQ(read.name, u"Lamp");
    EXPECT_EQ(read.depth.value, 250u);
    EXPECT_EQ(read.guid, MakeGuid(77));
    EXPECT_EQ(read.timing.Type(), 1);
    EXPECT_EQ(read.timing.timeMode.value, 2);
    EXPECT_NE(AsRandom(read), nullptr);
}

TEST(RenderObject, KeepsOrRenewsTheGuid)
{
    FakePlatform platform;
    // A GUID survives only if keepGuid is set and it is not null. The last row shows that the flag
    // does not protect a null GUID, under which several objects would collide.
    const struct
    {
        const char* fault;
        GUID guid;
        uint8_t keepGuid;
        bool renewed;
    } cases[] = {
        {"a loaded object keeps its GUID", MakeGuid(40), 1, false},
        {"an object not to keep its GUID gets a new one", MakeGuid(41), 0, true},
        {"the null GUID is replaced", GUID{}, 1, true},
    };
    for (const auto& c : cases)
    {
        TestSceneObject scene;
        scene.guid = c.guid;
        scene.keepGuid = c.keepGuid;
        // The difference across the creation counts the GUIDs requested for this object alone, and
        // it also catches one that is requested but not used.
        const uint32_t issuedBefore = platform.issued;
        const auto object = scene.CreateRuntimeObject();
        const GUID now = object->Data()->guid;
        EXPECT_EQ(now != c.guid, c.renewed) << c.fault;
        EXPECT_EQ(platform.issued - issuedBefore, c.renewed ? 1u : 0u) << c.fault;
        // The lookup uses the final GUID, so a renewal has to come before the registration.
        EXPECT_EQ(FindRenderObject(now), object.get()) << c.fault << ": registered under it";
    }
}

// Two runtime objects of one scene object share GUID 90, and the second takes over the map entry.
// A destructor may therefore remove the entry only while it still points to its own object.
TEST(RenderObject, MapEntryBelongsToTheObjectConstructedLast)
{
    const struct
    {
        const char* fault;
        bool destroyFirstMadeFirst;
    } cases[] = {
        {"destroying the older copy must not take the newer one's entry", true},
        {"destroying the newer copy removes the entry", false},
    };
    for (const auto& c : cases)
    {
        TestSceneObject scene;
        scene.guid = MakeGuid(90);
        auto first = scene.CreateRuntimeObject();
        auto second = scene.CreateRuntimeObject();
        EXPECT_EQ(FindRenderObject(MakeGuid(90)), second.get()) << c.fault;
        if (c.destroyFirstMadeFirst)
        {
            first.reset();
            EXPECT_EQ(FindRenderObject(MakeGuid(90)), second.get()) << c.fault;
            second.reset();
        }
        else
        {
            second.reset();
            // The entry does not fall back to the first object, although that one is still alive.
            EXPECT_EQ(FindRenderObject(MakeGuid(90)), nullptr) << c.fault;
            first.reset();
        }
        EXPECT_EQ(FindRenderObject(MakeGuid(90)), nullptr) << c.fault;
    }
}

TEST(RenderObject, LocalClockRunsAtTheIntensityInTimeModeTwo)
{
    // The local clock adds each time difference, multiplied by the intensity only in time mode 2
    // without flag 0x20. At 0.5 the frames give 1.0 * 0.5 + 2.0 * 0.5 = 1.5, at full speed 3.0.
    // The values 0x21 and 0x1F show that the single bit counts, not the whole number.
    const struct
    {
        const char* fault;
        int timeMode;
        int32_t flags;
        float expectedLocal; // after frames at 1.0 and 3.0 s
    } cases[] = {
        {"time mode 2 slows the clock to the intensity 0.5", 2, 0, 1.5f},
        {"flag 0x20 keeps full speed in time mode 2", 2, 0x20, 3.0f},
        {"flag 0x20 among other bits", 2, 0x21, 3.0f},
        {"other bits do not keep full speed", 2, 0x1F, 1.5f},
        {"other time modes run at full speed", 1, 0, 3.0f},
    };
    for (const auto& c : cases)
    {
        TestSceneObject scene;
        scene.timing.SetTimeLine(std::make_unique<ScriptedLine>(kPhaseFadingOut, 0.5f));
        scene.timing.timeMode.value = c.timeMode;
        scene.timing.flags = c.flags;
        auto object = scene.CreateRuntimeObject();
        object->AdvanceTime(1.0f);
        object->AdvanceTime(3.0f);
        const auto& updates = static_cast<TestRenderObject&>(*object).updates;
        // Must come before back(), which is undefined on an empty vector.
        ASSERT_EQ(updates.size(), 2u) << c.fault;
        // The local time takes the whole difference: only the time line clamps its own step.
        EXPECT_FLOAT_EQ(updates.back(), c.expectedLocal) << c.fault;
        // The stored time is the unscaled one even when the local clock is slowed; otherwise the
        // next difference would be too large.
        EXPECT_FLOAT_EQ(object->Data()->timing.lastTime, 3.0f) << c.fault;
    }
}

TEST(RenderObject, CloneSharesTheTimeLineOfItsSceneObject)
{
    TestSceneObject scene;
    scene.timing.SetValue(QVI_SmartTiming::kRandom);
    auto object = scene.CreateRuntimeObject();
    const auto* clone = static_cast<TestSceneObject*>(static_cast<QN_ABObj&>(*object).Owned());
    // If the runtime object held the scene object itself, the comparison of the lines below would
    // hold trivially.
    ASSERT_NE(clone, &scene);
    EXPECT_EQ(clone->timing.Current(), scene.timing.Current());

    object->AdvanceTime(0.1f);
    EXPECT_EQ(scene.timing.Current()->GetPhase(), kPhaseFadingIn)
        << "the runtime object must advance the scene object's own line";
    object->Restart();
    EXPECT_EQ(scene.timing.Current()->GetPhase(), kPhaseHidden)
        << "restarting the runtime object resets the shared line";
    // The restart counters belong to the separate objects, so the scene object's stays at 0
    // although its line was reset.
    EXPECT_EQ(clone->restarts, 1) << "then the clone restarts";
    EXPECT_EQ(scene.restarts, 0);
}
