/*
 * Tests the base particle system through its records, its clock, its warm-up and its clones. The
 * record tests fill a Writer, by hand or through Write, read the bytes back into a CountingSystem
 * and compare the fields. The running tests set up a CountingSystem, pass it to MakeMech and drive
 * the result with Update or Restart. MakeMech works on a clone, so settings must be made before
 * that call and results read through ControlOf. There emitSteps shows the steps the clock gave,
 * and the particle list shows what was born.
 */
#include "document/objects/FileLink.h"
#include "document/timelines/TimeLineHolder.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace particle_test;

namespace
{
// The fields of a legacy record (versions 1 to 4), after its header.
struct LegacyFields
{
    // Decides which of the other fields LegacyRecord writes. The record gets no header, so the
    // caller must pass the same number to Read.
    int version;
    std::vector<int> shapes; // one index for versions 1-2, the list for 3-4
    uint32_t transparency = 30;
    int flags[3] = {2, 3, 4}; // animation mode, vertical mirror, horizontal mirror
    uint32_t speed = 250;
};

// Lays out a record body in the order the reader takes it. The layout grows with the version: a
// counted shape list replaces the single index from 3 on, the three flags come in at 2 and the
// speed at 4. Versions 1 and 2 need at least one shape, since at(0) throws on an empty list.
std::vector<uint8_t> LegacyRecord(const LegacyFields& f)
{
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    s.WriteInt(1); // texture links
    s.WriteWString(u"C:\\dot.png");
    s.WriteInt64(5);
    if (f.version <= 2)
        s.WriteInt(f.shapes.at(0));
    else
    {
        s.WriteInt(static_cast<int>(f.shapes.size()));
        for (int shape : f.shapes)
            s.WriteInt(shape);
    }
    s.WriteWString(u"common_res.dll"); // effect link
    s.WriteInt64(185);
    s.WriteUInt(7);       // animation speed
    s.WriteUInt(16);      // particle size
    s.WriteInt(0x336699); // colour
    s.WriteUInt(f.transparency);
    if (f.version >= 2)
        for (int flag : f.flags)
            s.WriteInt(flag);
    if (f.version >= 4)
        s.WriteUInt(f.speed);
    WriteDefaultBaseRecord(w.archive);
    return w.Bytes();
}

struct ReadResult
{
    bool ok;
    size_t remaining;
};

// Reads one record body and reports how many bytes were left over. With the sentinel appended, an
// exact read leaves 1; 0 means the reader ran on into the sentinel, and more than 1 means it
// stopped early. The bytes are taken by value so that the caller's record is not changed.
ReadResult ReadInto(CountingSystem& system, std::vector<uint8_t> bytes, int version)
{
    bytes.push_back(0xEE); // a sentinel the record must leave unread
    Reader reader(std::move(bytes));
    const bool ok = system.Read(reader.archive, version);
    return {ok, reader.Remaining()};
}

// A continuous system that births two particles a step, each living long.
CountingSystem BirthingSystem()
{
    // The numbers here carry through the tests below. Two births a step turn 51 warm-up steps into
    // 102 particles, and the long lifetime keeps them all alive to be counted. A particle size of
    // 4 at a start size of 100 draws a quad reaching 2 to each side of its particle.
    CountingSystem system;
    system.birthsPerStep = 2;
    system.lifetime = 1000.0f;
    system.renderBlock.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(u"C:\\p.png")));
    system.renderBlock.particleSize.value = 4;
    system.renderBlock.startSize.SetValue(100);
    system.renderBlock.startOpacity.SetValue(100);
    return system;
}
} // namespace

// Versions 1 and 2 store one index and later ones a list, yet both end up as a shape name. An
// index outside the built-in list, below as well as above, leaves the name empty and does not fail
// the read.
TEST(QVI_ParticleSystemCtrl, LegacyShapeIndicesNameTheBuiltInPictures)
{
    const struct
    {
        const char* fault;
        int version;
        std::vector<int> shapes;
        qvi_string name;
    } cases[] = {
        {"version 2, index 3", 2, {3}, u"Sphere"},
        {"version 2, index -1 names nothing", 2, {-1}, u""},
        {"version 2, index 6 is past the list", 2, {6}, u""},
        {"version 1, index 0", 1, {0}, u"Particle shape 1"},
        {"version 3, an empty list names nothing", 3, {}, u""},
        {"version 4, only the first of the list counts", 4, {5, 1}, u"Rain dreop"},
    };
    for (const auto& c : cases)
    {
        CountingSystem system;
        const ReadResult read = ReadInto(system, LegacyRecord({c.version, c.shapes}), c.version);
        ASSERT_TRUE(read.ok) << c.fault;
        EXPECT_EQ(read.remaining, 1u) << c.fault << ": the reader did not stop at the end";
        EXPECT_EQ(system.renderBlock.shapeName.value, c.name) << c.fault;
    }
}

TEST(QVI_ParticleSystemCtrl, LegacyRecordsFillTheRenderBlockByVersion)
{
    const struct
    {
        const char* fault;
        int version;
        // Whether this version stores the three texture flags; without them the block must show 0.
        bool flags;
        unsigned int speed;
    } cases[] = {
        {"version 1 carries no texture flags: they stay 0", 1, false, 100},
        {"version 3 carries no speed: it stays at raw 100", 3, true, 100},
        {"version 4 carries the speed", 4, true, 250},
    };
    // Used just for the default flag values 2, 3 and 4 expected below. Its version 0 never reaches
    // LegacyRecord.
    const LegacyFields written{0, {0}};
    for (const auto& c : cases)
    {
        CountingSystem system;
        ASSERT_TRUE(ReadInto(system, LegacyRecord({c.version, {0}}), c.version).ok) << c.fault;
        const ParticleRenderBlock& block = system.renderBlock;
        EXPECT_EQ(block.animationMode.value, c.flags ? written.flags[0] : 0) << c.fault;
        EXPECT_EQ(block.verticalMirror.value, c.flags ? written.flags[1] : 0) << c.fault;
        EXPECT_EQ(block.horizontalMirror.value, c.flags ? written.flags[2] : 0) << c.fault;
        EXPECT_EQ(system.speed.value, c.speed) << c.fault;
        ASSERT_EQ(block.pictures.value.links.size(), 1u) << c.fault;
        EXPECT_EQ(block.effectLink.Stamp(), 185) << c.fault;
        EXPECT_EQ(block.animationSpeed.value, 7u) << c.fault;
        EXPECT_EQ(block.particleSize.value, 16u) << c.fault;
        EXPECT_EQ(block.colour.colour.value, 0x336699u) << c.fault;
        EXPECT_EQ(block.colour.transparency.value, 30u) << c.fault;
        EXPECT_EQ(block.orientation.value, 0) << c.fault << ": the legacy layout has no angles";
    }
}

// The current header laid out by hand from its table, every field a value of its own. The body
// is of render-block version 3, not the record's 5 nor the 7 written today: the reader must take
// the body's layout from its own field.
TEST(QVI_ParticleSystemCtrl, EachFieldOfTheCurrentHeaderIsReadFromItsPlace)
{
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    s.WriteInt(3);            // render-block version
    s.WriteWString(u"Bubble"); // shape name
    s.WriteInt(1);            // picture links
    s.WriteWString(u"C:\\dot.png");
    s.WriteInt64(5);
    s.WriteWString(u"common_res.dll"); // effect link
    s.WriteInt64(185);
    s.WriteUInt(7); // animation speed
    for (int flag : {2, 3, 4})
        s.WriteInt(flag); // animation mode, vertical mirror, horizontal mirror
    s.WriteUInt(16);      // particle size
    s.WriteInt(0x336699); // colour
    s.WriteUInt(30);      // transparency
    for (uint32_t value : {11u, 61u, 12u, 62u, 13u, 14u})
        s.WriteUInt(value); // four fades, size and opacity jitters
    s.WriteInt(1);          // spin direction
    s.WriteUInt(15);        // spin speed
    s.WriteUInt(17);        // spin jitter
    s.WriteInt(1);          // blend mode
    for (uint32_t value : {21u, 22u, 23u, 24u})
        s.WriteUInt(value); // start and end sizes and opacities
    s.WriteUInt(250);       // speed
    WriteDefaultBaseRecord(w.archive);

    CountingSystem system;
    // The 5 is the version of the record as a whole, while the body begins with its own 3. Taking
    // the layout from the 5 would misplace the fields.
    const ReadResult read = ReadInto(system, w.Bytes(), 5);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.remaining, 1u) << "the reader did not stop at the end";
    const ParticleRenderBlock& block = system.renderBlock;
    EXPECT_EQ(block.shapeName.value, u"Bubble");
    ASSERT_EQ(block.pictures.value.links.size(), 1u);
    EXPECT_EQ(block.pictures.value.links[0].Stamp(), 5);
    EXPECT_EQ(block.effectLink.Stamp(), 185);
    EXPECT_EQ(block.animationSpeed.value, 7u);
    EXPECT_EQ(block.animationMode.value, 2);
    EXPECT_EQ(block.verticalMirror.value, 3);
    EXPECT_EQ(block.horizontalMirror.value, 4);
    EXPECT_EQ(block.particleSize.value, 16u);
    EXPECT_EQ(block.colour.colour.value, 0x336699u);
    EXPECT_EQ(block.colour.transparency.value, 30u);
    EXPECT_EQ(block.sizeFadeIn.value, 11u);
    EXPECT_EQ(block.sizeFadeOutStart.value, 61u);
    EXPECT_EQ(block.opacityFadeIn.value, 12u);
    EXPECT_EQ(block.opacityFadeOutStart.value, 62u);
    EXPECT_EQ(block.sizeJitter.value, 13u);
    EXPECT_EQ(block.opacityJitter.value, 14u);
    EXPECT_EQ(block.spinDirection.value, 1);
    EXPECT_EQ(block.spinSpeed.value, 15u);
    EXPECT_EQ(block.spinJitter.value, 17u);
    EXPECT_EQ(block.blendMode.value, 1);
    EXPECT_EQ(block.startSize.value, 21u);
    EXPECT_EQ(block.endSize.value, 22u);
    EXPECT_EQ(block.startOpacity.value, 23u);
    EXPECT_EQ(block.endOpacity.value, 24u);
    EXPECT_EQ(block.orientation.value, 2) << "a version-3 body spins when it has a spin speed";
    EXPECT_EQ(block.glowMode.value, 0) << "a version-3 body carries no glow";
    EXPECT_EQ(system.speed.value, 250u);
}

// A round trip through Write and Read. Write puts a header in front, so ReadRecordHeader has to
// consume it first and supplies the version Read needs. No sentinel is added here, hence 0 bytes
// remaining.
TEST(QVI_ParticleSystemCtrl, ACurrentRecordReadsWhatWasWritten)
{
    CountingSystem written = BirthingSystem();
    written.renderBlock.shapeName.value = u"Bubble";
    written.renderBlock.glowMode.value = 2;
    written.speed.value = 40;
    written.name = u"Sparks";
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    int version = 0;
    ASSERT_TRUE(reader.archive.ReadRecordHeader(version));
    EXPECT_EQ(version, 5);
    CountingSystem read;
    ASSERT_TRUE(read.Read(reader.archive, version));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read.renderBlock.shapeName.value, u"Bubble");
    EXPECT_EQ(read.renderBlock.glowMode.value, 2);
    EXPECT_EQ(read.renderBlock.particleSize.value, 4u);
    EXPECT_EQ(read.speed.value, 40u);
    EXPECT_EQ(read.name, u"Sparks");
}

// The clock falls from 1.0 to 0.5, which must give a step of 0 and not a negative one. The update
// still goes through: Emit is called with 0 and births two more, making four quads, and the
// vertices are built anew.
TEST(QVI_ParticleSystemCtrl, TimeGoingBackwardsStepsZeroYetEmitsAndRebuilds)
{
    CountingSystem system = BirthingSystem();
    system.preWarmSeconds = 0.0f;
    auto mech = MakeMech(system);
    CountingSystem& control = ControlOf<CountingSystem>(*mech);
    mech->Update(1.0f);
    // Moves the first particle by hand between the updates. As the second step is 0, the particle
    // stays there, so vertices at the new place can come only from a rebuild. The first corner is
    // then x = 40 - 2 = 38 and y = 30 + 2 = 32.
    control.particles.begin()->Get()->position = D3DXVECTOR3(40, 30, 0);
    mech->Update(0.5f);
    ASSERT_EQ(control.emitSteps.size(), 2u);
    EXPECT_FLOAT_EQ(control.emitSteps[1], 0.0f) << "the step after time went back";
    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    ASSERT_GE(vertices.size(), 4u);
    EXPECT_NEAR(vertices[0].x, 38.0f, 1e-4f) << "the vertices were not rebuilt";
    EXPECT_NEAR(vertices[0].y, 32.0f, 1e-4f);
    EXPECT_EQ(mech->Count(0), 4u);
}

// The step is the time gap, cut to 0.2 s, times the speed factor, which is the raw speed over 100.
// Raw 50 and a gap of 1 s give 0.2 x 0.5 = 0.1; raw 200 and a gap of 0.05 s give 0.05 x 2 = 0.1.
TEST(QVI_ParticleSystemCtrl, TheClockStepsAtMostTwoTenthsTimesTheSpeed)
{
    const struct
    {
        const char* fault;
        unsigned int speed;
        float first, second, step;
    } cases[] = {
        {"a gap of 1 s at factor 0.5 steps 0.2 x 0.5", 50, 9.0f, 10.0f, 0.1f},
        {"an ordinary step at factor 2", 200, 1.0f, 1.05f, 0.1f},
        {"speed raw 0 freezes", 0, 1.0f, 1.1f, 0.0f},
    };
    for (const auto& c : cases)
    {
        CountingSystem system = BirthingSystem();
        // Without this the warm-up would fill emitSteps and the particle list first, and begin()
        // would be a particle much older than one step.
        system.preWarmSeconds = 0.0f;
        system.speed.SetValue(c.speed);
        auto mech = MakeMech(system);
        CountingSystem& control = ControlOf<CountingSystem>(*mech);
        mech->Update(c.first);
        mech->Update(c.second);
        EXPECT_NEAR(control.emitSteps.back(), c.step, 1e-5f) << c.fault;
        // This particle was born in the first Update and its age equals the second step alone, so
        // a newborn is not aged in the update that births it.
        const QVI_Particle& first = **control.particles.begin();
        EXPECT_NEAR(first.Age(), c.step, 1e-5f) << c.fault << ": the routines ran another step";
    }
}

// Making the runtime object is enough to run the warm-up, so emitSteps holds its steps without any
// Update. The count follows a running sum of single-precision tenths: for 5 s the sum after fifty
// steps is still short of 5, and a 51st runs. The 6000 cap equals ten minutes of tenths.
TEST(QVI_ParticleSystemCtrl, PreWarmRunsTenthSecondStepsUpToItsSeconds)
{
    const struct
    {
        const char* fault;
        float seconds;
        size_t steps;
        // The births decide how much work a warm-up step costs. The 16 full steps of 16384 come to
        // 262,144 particle steps. The row with a hundred births has at most about 200 alive at
        // once, so its 150 steps cost some 30,000 and it runs to the end.
        int births = 0;
        float lifetime = 1e6f;
    } cases[] = {
        {"5 s: the sum of fifty tenths stays below 5", 5.0f, 51},
        {"8 s", 8.0f, 81},
        {"15 s", 15.0f, 150},
        {"0 s runs none", 0.0f, 0},
        {"negative seconds run none", -3.0f, 0},
        {"a NaN runs none", std::numeric_limits<float>::quiet_NaN(), 0},
        {"infinity must not run for ever", std::numeric_limits<float>::infinity(), 0},
        {"a warm-up beyond the single-precision sum is capped", 1e9f, 6000},
        // The first step finds none alive, each later one a full batch.
        {"ten minutes of a full batch stop after 16 full steps", 600.0f, 17, 16384},
        {"a hundred born a step that live a step and a half warm for all 15 s", 15.0f, 150, 100,
         0.15f},
    };
    for (const auto& c : cases)
    {
        CountingSystem system;
        system.preWarmSeconds = c.seconds;
        system.birthsPerStep = c.births;
        system.lifetime = c.lifetime;
        auto mech = MakeMech(system);
        const CountingSystem& control = ControlOf<CountingSystem>(*mech);
        EXPECT_EQ(control.emitSteps.size(), c.steps) << c.fault;
        for (float step : control.emitSteps)
            ASSERT_FLOAT_EQ(step, 0.1f) << c.fault;
        EXPECT_EQ(mech->Count(0), 0u) << c.fault << ": the pre-warm built vertices";
    }
}

// A continuous line is warmed when the runtime object is made and again on Restart, which keeps
// the particles already there: 102 from the first warm-up, 2 from the Update and 102 more. The
// other types must show no particles at either point.
TEST(QVI_ParticleSystemCtrl, OnlyAContinuousTimeLineStartsWarm)
{
    const struct
    {
        const char* fault;
        int type;
        size_t afterRestart;
    } cases[] = {
        {"continuous: another pre-warm on top", QVI_SmartTiming::kContinuous, 102 + 2 + 102},
        {"random starts empty", QVI_SmartTiming::kRandom, 0},
        {"manual starts empty", QVI_SmartTiming::kManual, 0},
        {"dependent starts empty", QVI_SmartTiming::kDepended, 0},
    };
    for (const auto& c : cases)
    {
        CountingSystem system = BirthingSystem();
        // The type has to be set before MakeMech, because the warm-up that depends on it runs
        // while the object is made.
        system.timing.SetValue(c.type);
        auto mech = MakeMech(system);
        const CountingSystem& control = ControlOf<CountingSystem>(*mech);
        // The default 5 s of warm-up take 51 steps of two births each, 102 in all.
        const size_t warm = c.type == QVI_SmartTiming::kContinuous ? 102 : 0;
        EXPECT_EQ(control.particles.Size(), warm) << c.fault;
        mech->Update(0.1f);
        mech->Restart();
        EXPECT_EQ(control.particles.Size(), c.afterRestart) << c.fault;
    }
}

// Cloning copies the list of holders but not the particles behind them. Both lists point at the
// same objects, so a change made to a particle through one system shows in the other.
TEST(QVI_ParticleSystemCtrl, TheCloneSharesTheParticles)
{
    CountingSystem system = BirthingSystem();
    system.Emit(0.1f);
    const std::unique_ptr<QVI_ParticleSystemCtrl> clone = system.Clone();
    ASSERT_EQ(clone->particles.Size(), 2u);
    EXPECT_EQ(clone->particles.begin()->Get(), system.particles.begin()->Get());
    // One count for each of the two lists. Emit's own holder is gone by the time it returns.
    EXPECT_EQ(system.particles.begin()->UseCount(), 2);
    EXPECT_EQ(clone->GetKind(), 8);
    EXPECT_FALSE(clone->Query(1, 2));
}

// The glow mode is set before MakeMech so that the clone carries it. The update then has to land
// on the clone and leave the scene object's emitSteps empty.
TEST(QVI_ParticleSystemMech, ForwardsToItsControl)
{
    CountingSystem system = BirthingSystem();
    system.preWarmSeconds = 0.0f;
    system.renderBlock.glowMode.value = 2;
    auto mech = MakeMech(system);
    EXPECT_EQ(mech->GetKind(), 8);
    EXPECT_TRUE(mech->NeedsBackground());
    EXPECT_FALSE(mech->HitTest(1, 1));
    mech->Update(0.0f);
    EXPECT_EQ(ControlOf<CountingSystem>(*mech).emitSteps.size(), 1u);
    EXPECT_TRUE(system.emitSteps.empty()) << "the scene object itself was updated";
}
