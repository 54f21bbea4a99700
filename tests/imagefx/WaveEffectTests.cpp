// The wave effects without a device: the directional waves' vectors, clock and strength, the
// underwater wobble's aspect-corrected frequency, and both records, one read through the
// registry, the other (registered nowhere) by the layer that embeds it.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/waves/DirectionalWaves.h"
#include "imagefx/waves/UnderwaterWobble.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
// The vectors come from an angle, and in float the cosine of 90 degrees is a tiny number near 4e-8
// instead of 0, so they are compared within this margin and not exactly.
constexpr float kVectorTolerance = 1e-6f;

// The base record every stored effect ends with, each field away from its default.
void WriteStoredBase(OutArchive& archive)
{
    CountingEffect base;
    base.speed.SetValue(9);
    base.effectMode.SetValue(1);
    // An id that differs from the built-in links, 77 for the waves and 88 for the wobble, so a
    // read that leaves the default link in place shows up.
    base.effectLink.SetValueQuietly({u"common_res.dll", 4077});
    base.name = u"stored";
    base.Write(archive);
}

// Lays the bytes out in the order the class must read them: header with version 1, its four own
// fields, the base record, then the sentinel. The arguments are raw stored values, not results:
// amplitude 80 reads back as 0.02.
std::vector<uint8_t> WavesRecord(unsigned int amplitude, unsigned int wavelength,
                                 unsigned int angle, int reverse)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_WavesFX", 1);
        archive->WriteUInt(amplitude);
        archive->WriteUInt(wavelength);
        archive->WriteUInt(angle);
        archive->WriteInt(reverse);
        WriteStoredBase(archive);
        // Follows directly on the object, so a reader that takes too few or too many bytes finds
        // something else where the sentinel should be.
        archive->WriteInt(kSentinel);
    });
}

// The same layout as the waves' record without angle and reverse: the base record comes right
// after the wavelength.
std::vector<uint8_t> UnderwaterRecord(unsigned int amplitude, unsigned int wavelength)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_UnderwaterFX", 1);
        archive->WriteUInt(amplitude);
        archive->WriteUInt(wavelength);
        WriteStoredBase(archive);
        archive->WriteInt(kSentinel);
    });
}

// One frame time after another, as the runtime object hands them on.
template <class Effect>
void AdvanceThrough(Effect& effect, std::initializer_list<float> times)
{
    for (const float t : times)
        effect.AdvanceTime(t);
}
} // namespace

TEST(WavesEffect, DefaultsOfANewEffect)
{
    const QN_WavesFX waves;
    // The parentheses round the braced value keep the macro from taking the comma inside it for an
    // argument separator.
    EXPECT_TRUE(waves.effectLink.Value() == (FileLinkValue{u"common_res.dll", 77}));
    EXPECT_FLOAT_EQ(waves.speed.Result(), 25.0f);
    EXPECT_NEAR(waves.amplitude.Result(), 0.0125f, 1e-7);
    EXPECT_NEAR(waves.wavelength.Result(), 0.026f, 1e-7);
    EXPECT_EQ(waves.effectMode.value, 0);
    // The intensity is an argument, and it scales the amplitude: 0.0125 x 0.5 = 0.00625 below, and
    // 0 gives exactly 0.
    const WaveParameters full = waves.Parameters(1.0f);
    EXPECT_NEAR(full.frequency, 38.46f, 0.01f) << "1 / 0.026";
    EXPECT_NEAR(full.amplitude, 0.0125f, 1e-7);
    EXPECT_NEAR(waves.Parameters(0.5f).amplitude, 0.00625f, 1e-7)
        << "the waves flatten with their time line";
    EXPECT_EQ(waves.Parameters(0.0f).amplitude, 0.0f);
    // AdvanceTime has not run on this effect, so its clock still stands at the start.
    EXPECT_EQ(full.time, 0.0f);
}

TEST(WavesEffect, VectorsFollowTheAngleAndReverse)
{
    const struct
    {
        // In degrees. The direction is (-cos, sin) of the angle, so 90 gives (0, 1). Without
        // reverse directionN is (sin, cos); in the reversed rows it has the same numbers as
        // direction. 450 is 360 + 90 and must give the vectors of 90.
        unsigned int angle;
        int reverse;
        float direction[2], directionN[2];
    } cases[] = {
        {0, 0, {-1, 0}, {0, 1}},  {90, 0, {0, 1}, {1, 0}},
        {0, 1, {-1, 0}, {-1, 0}}, // reversed: the normal is the wave direction's opposite
        {90, 1, {0, 1}, {0, 1}},  {450, 0, {0, 1}, {1, 0}}, // one more turn
    };
    for (const auto& c : cases)
    {
        // Set through the parameters' notifications on a live effect, and stored without them
        // the way a reader does: the copy made for the runtime object must bring them in.
        QN_WavesFX live;
        live.angle.SetValue(c.angle);
        live.reverse.SetValue(c.reverse);
        QN_WavesFX stored;
        stored.angle.value = c.angle;
        stored.reverse.value = c.reverse;
        const auto clone = stored.Clone();
        // Plain pointers, so that the same checks run on both effects. The copy stays owned by
        // "clone", which lives until the end of the case.
        const QN_WavesFX* played[] = {&live, static_cast<const QN_WavesFX*>(clone.get())};
        for (const QN_WavesFX* waves : played)
        {
            const WaveParameters values = waves->Parameters(1.0f);
            const char* how = waves == &live ? "notified" : "cloned";
            EXPECT_NEAR(values.direction[0], c.direction[0], kVectorTolerance)
                << c.angle << " " << c.reverse << " " << how;
            EXPECT_NEAR(values.direction[1], c.direction[1], kVectorTolerance)
                << c.angle << " " << c.reverse << " " << how;
            EXPECT_NEAR(values.directionN[0], c.directionN[0], kVectorTolerance)
                << c.angle << " " << c.reverse << " " << how;
            EXPECT_NEAR(values.directionN[1], c.directionN[1], kVectorTolerance)
                << c.angle << " " << c.reverse << " " << how;
        }
    }
}

TEST(WavesEffect, TimeAdvancesWithTheSpeedAndClampedSteps)
{
    // The first time, 0, adds nothing. Ten steps of 0.1 s follow, each below the 0.2 s limit and
    // worth 0.2 on the clock at speed 25, which makes 2.0. The tolerance leaves room for the
    // rounding of ten float additions.
    QN_WavesFX second;
    AdvanceThrough(second, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
    EXPECT_NEAR(second.Parameters(1.0f).time, 2.0f, 1e-4) << "one second at speed 25";

    // At 2 clock units a second the whole 3 s would add 6; limited to 0.2 s they add 0.4.
    QN_WavesFX paused;
    AdvanceThrough(paused, {0.0f, 3.0f});
    EXPECT_NEAR(paused.Parameters(1.0f).time, 0.4f, 1e-5) << "a 3 s pause is one 0.2 s step";

    QN_UnderwaterFX wobble;
    AdvanceThrough(wobble, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
    const auto values = wobble.Parameters(1024, 768);
    // The wobble's Parameters gives no result for a picture size it cannot use, so the result is
    // tested before it is read.
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->time, 2.0f, 1e-4) << "the same clock for the wobble";
}

TEST(WavesEffect, StrengthFollowsTheObjectsTimeLine)
{
    QN_WavesFX waves;
    EXPECT_EQ(waves.Intensity(), 1.0f) << "a continuous time line";
    waves.timing.SetTimeLine(std::make_unique<FixedIntensityLine>(0.5f));
    // The two calls work together: Intensity asks the time line, here 0.5, and Parameters
    // multiplies what it is handed into the amplitude, 0.0125 x 0.5.
    EXPECT_NEAR(waves.Parameters(waves.Intensity()).amplitude, 0.00625f, 1e-7);
    const auto clone = waves.Clone();
    EXPECT_EQ(clone->Intensity(), 0.5f) << "the clone plays the object's own time line";
}

// The class is found by the name in the header. The stored amplitude, wavelength, speed and link
// give values other than a new effect's, so a field that was skipped cannot pass for one that was
// read.
TEST(WavesEffect, RecordReadsThroughTheRegistryAndWritesBack)
{
    const std::vector<uint8_t> record = WavesRecord(80, 10, 90, 1);
    const auto object = ReadRegisteredThenSentinel(record);
    ASSERT_TRUE(object) << "\"QN_WavesFX\" not registered, or read out of step";
    // Null here means the registry made an object of another class for this name.
    auto* waves = dynamic_cast<QN_WavesFX*>(object.get());
    ASSERT_NE(waves, nullptr);
    EXPECT_NEAR(waves->amplitude.Result(), 0.02f, 1e-7) << "a raw value read with notification";
    EXPECT_NEAR(waves->wavelength.Result(), 0.006f, 1e-7);
    EXPECT_EQ(waves->angle.value, 90u);
    EXPECT_EQ(waves->reverse.value, 1);
    EXPECT_EQ(waves->speed.value, 9u) << "the base record";
    EXPECT_EQ(waves->effectMode.value, 1);
    EXPECT_TRUE(waves->effectLink.Value() == (FileLinkValue{u"common_res.dll", 4077}))
        << "the stored link replaces the built-in one";
    EXPECT_EQ(waves->name, u"stored");
    const auto clone = waves->Clone();
    const WaveParameters played = static_cast<const QN_WavesFX&>(*clone).Parameters(1.0f);
    EXPECT_NEAR(played.directionN[1], 1.0f, kVectorTolerance)
        << "angle and reverse read without notification take effect in the clone";
    // The checks above catch fields that Read takes in the wrong order; this one catches a Write
    // that disagrees with Read, as the bytes must match the hand-built record from header to
    // sentinel.
    EXPECT_EQ(WrittenWithSentinel(*waves), record) << "fields out of the record's order";
}

// The vertical frequency is 1 / 0.101 = 9.90, the horizontal one that times 1024 / 768 = 13.20.
// Both then give the same length in pixels: 1024 / 13.20 and 768 / 9.90 are each about 77.6.
TEST(UnderwaterEffect, FrequencyCorrectedForTheAspectStrengthFixed)
{
    QN_UnderwaterFX wobble;
    EXPECT_TRUE(wobble.effectLink.Value() == (FileLinkValue{u"common_res.dll", 88}));
    EXPECT_FLOAT_EQ(wobble.speed.Result(), 25.0f);
    wobble.timing.SetTimeLine(std::make_unique<FixedIntensityLine>(0.25f));
    const auto values = wobble.Parameters(1024, 768);
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->frequency[0], 13.20f, 0.01f) << "1 / 0.101 x 4 / 3";
    EXPECT_NEAR(values->frequency[1], 9.90f, 0.01f) << "1 / 0.101";
    // Unlike the waves' Parameters, this one takes no intensity, so the 0.25 set above must not
    // show in the amplitude.
    EXPECT_NEAR(values->amplitude, 0.00625f, 1e-7) << "whatever the time line's intensity";

    EXPECT_FALSE(wobble.Parameters(1024, 0)) << "a picture of height 0 divides by 0";
    EXPECT_FALSE(wobble.Parameters(0, 768));
}

TEST(UnderwaterEffect, RecordOfTheEmbeddingLayerReadsAndWritesBack)
{
    EXPECT_EQ(ClassRegistry::Instance().Find(u"QN_UnderwaterFX"), nullptr)
        << "only the underwater layer makes one";
    const std::vector<uint8_t> record = UnderwaterRecord(100, 0);
    QN_UnderwaterFX wobble;
    // With no registry entry to make the object, the lambda does the embedding layer's part: it
    // calls Read on an effect that exists already and passes on the version.
    ASSERT_TRUE(ReadRecordThenSentinel(
        record, [&](InArchive& archive, int version) { return wobble.Read(archive, version); }));
    EXPECT_NEAR(wobble.amplitude.Result(), 0.0125f, 1e-7);
    EXPECT_NEAR(wobble.wavelength.Result(), 0.001f, 1e-7) << "raw 0 leaves the offset";
    EXPECT_EQ(wobble.speed.value, 9u) << "the base record";
    EXPECT_EQ(wobble.name, u"stored");
    // A square picture needs no aspect correction, so the frequency is plainly 1 / 0.001 = 1000.
    const auto values = wobble.Parameters(800, 800);
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->frequency[0], 1000.0f, 0.01f) << "the shortest wavelength stays finite";
    EXPECT_EQ(WrittenWithSentinel(wobble), record);
}

TEST(WaveEffects, RecordsCutShortFailTheRead)
{
    const std::vector<uint8_t> waves = WavesRecord(50, 50, 0, 0);
    const std::vector<uint8_t> wobble = UnderwaterRecord(50, 50);
    // The elements of the braced list must share one type, hence size_t{30}. The last cut takes 8
    // bytes off the end, more than the sentinel, so the base record loses its tail as well.
    for (const size_t cut : {size_t{30}, size_t{40}, waves.size() - 8})
        EXPECT_FALSE(
            ReadRegisteredThenSentinel(std::vector<uint8_t>(waves.begin(), waves.begin() + cut)))
            << "waves cut at " << cut;
    for (const size_t cut : {size_t{30}, size_t{40}, wobble.size() - 8})
    {
        // A new effect for each cut, so that fields read before one failure do not carry over into
        // the next attempt.
        QN_UnderwaterFX effect;
        EXPECT_FALSE(ReadRecordThenSentinel(
            std::vector<uint8_t>(wobble.begin(), wobble.begin() + cut),
            [&](InArchive& archive, int version) { return effect.Read(archive, version); }))
            << "wobble cut at " << cut;
    }
}
