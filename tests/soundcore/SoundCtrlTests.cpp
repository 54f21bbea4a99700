/*
 * Checks the state a sound object stores and what it hands on: its archive record in the old and
 * the current layout, the time line settings that follow from its duration, and the runtime object
 * that drives a clone of it. TestSound replaces a real sound kind and logs its calls to a SoundLog
 * outside the object, so calls made on a clone show up in the same log. Old records are put
 * together by hand with OldRecord, while the current layout comes from Write.
 */
#include "sound/SoundCtrl.h"

#include "document/archive/Archive.h"
#include "document/objects/FileLink.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/archive/ResourceBuffer.h"
#include "document/timelines/TimeLineHolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
struct SoundLog
{
    int starts = 0;
    int stops = 0;
    std::vector<float> updates;
};

// A sound kind that writes down what its runtime object asks of it.
class TestSound : public QN_Sound_Ctrl
{
public:
    // The log may stay null only where Start, Stop and Update are not called, as in the picture
    // test; they use it without a check.
    explicit TestSound(SoundLog* soundLog = nullptr) : log(soundLog) {}

    void Start() override { ++log->starts; }
    void Stop() override { ++log->stops; }
    void Update(float localTime) override { log->updates.push_back(localTime); }
    std::unique_ptr<QN_Sound_Ctrl> Clone() const override
    {
        // The copy takes the log pointer along, so what the clone is asked to do is counted in the
        // original's log.
        return std::make_unique<TestSound>(*this);
    }

    // Not owned: the log has to outlive the sound and its clones.
    SoundLog* log;
};

// The sound record of an older version: volume 30, balance 70, the old timing, then a
// version-1 base record (its name only).
std::vector<uint8_t> OldRecord(int version, int mode, unsigned first, unsigned second)
{
    QN_IOF_W stream;
    stream.WriteUInt(30);
    stream.WriteUInt(70);
    // From version 3 on the three old timing values are left out. Before that they sit between the
    // balance and the base record, and a reader that skipped them would take the mode for the
    // start of the base's header.
    if (version < 3)
    {
        stream.WriteInt(mode);
        stream.WriteUInt(first);
        stream.WriteUInt(second);
    }
    // The base record carries a header and version of its own. The sound's header is not written,
    // because ReadSound hands the version straight to Read, as if the header had been read
    // already.
    OutArchive(&stream).WriteRecordHeader(u"QN_ABObj_Constructor", 1);
    stream.WriteWString(u"Bell");
    return stream.Bytes();
}

bool ReadSound(const std::vector<uint8_t>& bytes, int version, TestSound& sound)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    return sound.Read(archive, version);
}

const QVI_RandomTimeLine* RandomLine(const QN_Sound_Ctrl& sound)
{
    // Null when the current line is of another kind, which the tests use to tell the modes apart.
    return dynamic_cast<const QVI_RandomTimeLine*>(sound.timing.Current());
}
} // namespace

TEST(SoundCtrl, OldTimingBecomesTheTimeLine)
{
    const unsigned kMax = std::numeric_limits<unsigned>::max();
    // The old values are seconds and the hidden range is in hundredths: 3 and 5 become 300 and
    // 500. 50000000 x 100 is 5000000000, past the 32-bit maximum of 4294967295; wrapped it would
    // be 705032704. Each bound is converted by itself, so the saturated minimum stays above the
    // maximum of 700.
    const struct
    {
        const char* fault;
        int mode;
        unsigned first;
        unsigned second;
        bool random;
        unsigned hiddenMin;
        unsigned hiddenMax;
    } cases[] = {
        {"mode 1 with 3 and 5 seconds hides 300 to 500 hundredths", 1, 3, 5, true, 300, 500},
        {"seconds x 100 past 32 bits saturates instead of wrapping", 1, 50000000, 7, true, kMax,
         700},
        {"mode 0 is continuous", 0, 3, 5, false, 0, 0},
        {"an unknown mode leaves the base's line", 7, 3, 5, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SoundLog log;
        TestSound sound(&log);
        ASSERT_TRUE(ReadSound(OldRecord(2, c.mode, c.first, c.second), 2, sound)) << c.fault;
        // The stored mode is kept even when it is unknown: mode 7 still reads back as 7, though
        // the line in use is the continuous one.
        EXPECT_EQ(sound.timing.Type(), c.mode) << c.fault;
        EXPECT_EQ(sound.volume.value, 30u) << c.fault;
        EXPECT_EQ(sound.balance.value, 70u) << c.fault;
        EXPECT_EQ(sound.name, u"Bell") << c.fault;
        const QVI_RandomTimeLine* random = RandomLine(sound);
        ASSERT_EQ(random != nullptr, c.random) << c.fault;
        if (random)
        {
            EXPECT_EQ(random->hiddenRange.minimum.value, c.hiddenMin) << c.fault;
            EXPECT_EQ(random->hiddenRange.maximum.value, c.hiddenMax) << c.fault;
            // The same object, not an equal copy: the line the old values went into is the one
            // kept for mode 1.
            EXPECT_EQ(sound.timing.StoredLine(1).Get(), random) << c.fault;
        }
        else
            EXPECT_NE(dynamic_cast<const QVI_ContinuesTimeLine*>(sound.timing.Current()), nullptr)
                << c.fault;
    }
}

TEST(SoundCtrl, RecordReadsBackWhatWasWritten)
{
    SoundLog log;
    TestSound written(&log);
    written.volume.value = 12;
    written.balance.value = 88;
    written.name = u"Chime";
    written.timing.SetValue(QVI_SmartTiming::kRandom);
    QN_IOF_W stream;
    OutArchive out(&stream);
    written.Write(out);

    ResourceBuffer buffer(stream.Bytes().data(), stream.Bytes().size());
    QN_IOF_R in(&buffer);
    InArchive archive(&in);
    qvi_string className;
    int version = 0;
    // The header has to be consumed first, since Read starts at the fields and needs the version.
    // The name is that of QN_Sound_Ctrl, not of the derived TestSound, because the record is the
    // base's.
    ASSERT_TRUE(archive.ReadRecordHeader(className, version));
    EXPECT_EQ(className, u"QN_Sound_Ctrl");
    EXPECT_EQ(version, QN_Sound_Ctrl::kVersion);
    TestSound read(&log);
    ASSERT_TRUE(read.Read(archive, version));
    EXPECT_EQ(read.volume.value, 12u);
    EXPECT_EQ(read.balance.value, 88u);
    EXPECT_EQ(read.name, u"Chime");
    EXPECT_EQ(read.timing.Type(), QVI_SmartTiming::kRandom);
    EXPECT_NE(RandomLine(read), nullptr);
    EXPECT_EQ(buffer.Remaining(), 0u) << "the whole record, and nothing after it, is read";
}

TEST(SoundCtrl, CutRecordsFail)
{
    const std::vector<uint8_t> whole = OldRecord(2, 1, 3, 5);
    // Stops one byte short of the whole record, which would read successfully. The cuts fall in
    // the sound's own fields as well as in the nested base record and its name.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SoundLog log;
        TestSound sound(&log);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(ReadSound(cut, 2, sound)) << "record cut after " << length << " bytes";
    }
}

TEST(SoundCtrl, RandomTimeLineIsFittedToTheSound)
{
    SoundLog log;
    TestSound sound(&log);
    sound.SetDuration(240);
    QVI_RandomTimeLine random;
    // Fades that are not zero beforehand, so that the zeros below can only come from the fitting.
    random.fadeIn.SetValue(50);
    random.fadeOut.SetValue(70);
    // False although the line was changed, so the result does not tell whether anything was
    // fitted.
    EXPECT_FALSE(sound.ApplyToTimeLine(random, 0.0f));
    EXPECT_EQ(random.shownRange.minimum.value, 240u);
    EXPECT_EQ(random.shownRange.maximum.value, 240u);
    EXPECT_EQ(random.fadeIn.value, 0u);
    EXPECT_EQ(random.fadeOut.value, 0u);
    EXPECT_FLOAT_EQ(random.fadeIn.Seconds(), 0.0f) << "the fade's listeners heard the change";

    QVI_ContinuesTimeLine continuous;
    EXPECT_FALSE(sound.ApplyToTimeLine(continuous, 0.0f));
}

TEST(SoundCtrl, DurationSetsTheDefaultsOfNewLines)
{
    SoundLog log;
    TestSound sound(&log);
    sound.SetDuration(350);
    EXPECT_FLOAT_EQ(sound.timing.DefaultFadeIn(), 0.0f);
    EXPECT_FLOAT_EQ(sound.timing.DefaultShownTime(), 3.5f);
    EXPECT_FLOAT_EQ(sound.timing.DefaultFadeOut(), 0.0f);
    // The duration has to be set before this: the random line takes the defaults when it is set
    // up, and the 3.5 seconds come back as 350 hundredths in its shown range.
    sound.timing.SetValue(QVI_SmartTiming::kRandom);
    const QVI_RandomTimeLine* random = RandomLine(sound);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->shownRange.minimum.value, 350u);
    EXPECT_EQ(random->fadeIn.value, 0u);
}

TEST(SoundCtrl, RuntimeObjectSwitchesTheSound)
{
    SoundLog log;
    TestSound sound(&log);
    // Creating the runtime object already clones the sound and starts the clone, before any
    // Update.
    std::unique_ptr<QVI_RenderObj> runtime = sound.CreateRuntimeObject();
    auto* soundObject = dynamic_cast<QN_Sound*>(runtime.get());
    ASSERT_NE(soundObject, nullptr);
    EXPECT_NE(&soundObject->Sound(), &sound) << "the runtime object plays a clone";
    EXPECT_EQ(log.starts, 1) << "started when the slide is built";
    EXPECT_EQ(soundObject->GetKind(), 1);
    EXPECT_FALSE(soundObject->NeedsBackground());

    runtime->Update(0.5f);
    runtime->SetEnabled(false);
    runtime->Update(0.75f);
    runtime->SetEnabled(true);
    runtime->Update(1.25f);
    EXPECT_EQ(log.stops, 1) << "switched off at the slide's end";
    // Both times are exact in binary, so the floats can be compared for equality. 0.75 fell
    // between switching off and on and must be missing, not delivered late.
    EXPECT_EQ(log.updates, (std::vector<float>{0.5f, 1.25f})) << "no update while off";
    EXPECT_EQ(log.starts, 1) << "switching on does not load again";
}

TEST(SoundCtrl, ListsShowTheSoundPicture)
{
    TestSound sound;
    const ImageInfo info = sound.GetImageInfo(0);
    ASSERT_NE(info.link, nullptr);
    EXPECT_EQ(info.link->Path(), u"common_res.dll");
    // The link's stamp carries the picture's resource id inside the library that the path names.
    EXPECT_EQ(info.link->Stamp(), QN_Sound_Ctrl::kImageResourceId);
    EXPECT_EQ(info.mode, 0);
    EXPECT_FLOAT_EQ(info.scale, 1.0f);
}
