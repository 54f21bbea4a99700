// The fireworks: their record, the bursts of a shown or random time line, the even sparks of a
// continuous one, the trails, the clock, and the sprites of a spark.
#include "document/maths/Random.h"
#include "document/timelines/TimeLineHolder.h"
#include "effects/generators/Fireworks.h"
#include "particles/core/ParticleStorage.h"
#include "particles/generators/ParticleProcesses.h"
#include "tests/effects_library/GeneratorEffectRecords.h"
#include "tests/effects_library/HeapCount.h"
#include "tests/effects_library/SteadyFrames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace generator_test;
using effect_records::Bytes;

namespace
{
// Count 6, size 12, speed raw 25 (100 units/s), glow raw 50 (factor 3).
Bytes FireworkRecord()
{
    // The values carry no names, so their order is the format: count, size, speed and glow must
    // come first and the nested origin generator's record last.
    // ReadsItsOwnFieldsThenTheOriginGenerator checks this order, and a swap here would put the
    // right numbers in the wrong fields.
    return Bytes()
        .Header(u"QN_FireworkSimple", 1)
        .U32(6)
        .U32(12)
        .U32(25)
        .U32(50)
        .Append(effect_records::OriginGenerator());
}

// A time line a test moves through phases, with a cycle length of its own.
class CycleLine : public timing_test::ScriptedLine
{
public:
    // The parameter hides the member of the same name: cycle(cycle) sets the member from the
    // argument. The line starts hidden at intensity 0, so a test has to call Set before the
    // firework can appear.
    explicit CycleLine(float cycle) : ScriptedLine(kPhaseHidden, 0.0f), cycle(cycle) {}
    // On a random line this length becomes the life of a burst's sparks, so the tests choose it to
    // make sparks outlast the run (100 s) or die at the next step (0).
    float GetCycleLength() const override { return cycle; }
    float cycle;
};

// A firework on a random time line of the cycle length, hidden at first.
CycleLine& MakeRandom(QN_FireworkSimple& firework, float cycle)
{
    firework.timing.value = QVI_SmartTiming::kRandom;
    auto line = std::make_unique<CycleLine>(cycle);
    // The reference is taken before the move empties the pointer. Moving a unique_ptr leaves the
    // line itself in place, so the caller can go on scripting it, but only for as long as the
    // firework keeps this time line.
    CycleLine& kept = *line;
    firework.timing.SetTimeLine(std::move(line));
    return kept;
}

// Count, size 10, speed factor 1, at (100, 200).
QN_FireworkSimple MakeFirework(unsigned int count)
{
    QN_FireworkSimple firework;
    firework.burstCount.value = count;
    firework.sparkSize.value = 10;
    firework.burstSpeed.SetValue(25);
    // Raw 50 is factor 1: the firework's own clock then runs as fast as the times passed to
    // Update. Raw 0 makes that clock stand still.
    firework.originSpeed.SetValue(50);
    firework.position.value = D3DXVECTOR3(100, 200, 0);
    return firework;
}
} // namespace

TEST(FireworkRecord, ReadsItsOwnFieldsThenTheOriginGenerator)
{
    QN_FireworkSimple firework;
    ASSERT_TRUE(ReadRecordInto(FireworkRecord(), firework));
    EXPECT_EQ(firework.burstCount.value, 6u);
    EXPECT_EQ(firework.sparkSize.value, 12u);
    EXPECT_FLOAT_EQ(firework.burstSpeed.Result(), 100.0f) << "raw 25 x 4, notified";
    EXPECT_FLOAT_EQ(firework.glowSize.Result(), 3.0f) << "1 + raw 50 x 0.04, notified";
    // From here the expected values come from the nested origin generator's record. Its count of
    // 10 is a different field from the burst count of 6 above.
    EXPECT_FLOAT_EQ(firework.life.Result(), 4.0f);
    EXPECT_EQ(firework.count.value, 10u);
    EXPECT_EQ(firework.direction.spread.value, 15u);
    EXPECT_EQ(firework.originSpeed.value, 50u);
    EXPECT_EQ(firework.position.value, D3DXVECTOR3(4, 5, 6));
    effect_records::ExpectTexturedBase(firework, 1, "firework");
    EXPECT_FLOAT_EQ(firework.lifetime.Result(), 0.07f) << "trail life: raw 7 x 0.01";
    const auto clone = firework.Clone();
    EXPECT_FLOAT_EQ(static_cast<QN_FireworkSimple&>(*clone).rate.Result(), 81.0f)
        << "trail rate, stored raw and recomputed by the copy: raw 40 x 2 + 1";
    EXPECT_FLOAT_EQ(firework.size.Result(), 0.9f) << "growth: raw 9 x 0.1";
    EXPECT_FLOAT_EQ(firework.speed.Result(), 11.0f) << "trail speed unscaled";

    // The two writings are compared with each other, not with the bytes laid out by hand, so the
    // check is that nothing is lost between writing and reading, whatever layout the writer uses.
    QN_FireworkSimple again;
    ASSERT_TRUE(ReadRecordInto(RecordOf(firework), again));
    EXPECT_EQ(RecordOf(again), RecordOf(firework)) << "what it writes reads back the same";
    effect_records::ExpectEveryCutRefused<QN_FireworkSimple>(FireworkRecord().Get(), "firework");

    const std::vector<uint8_t> bytes = FireworkRecord().Get();
    ResourceBuffer whole(bytes.data(), bytes.size());
    QN_IOF_R stream(&whole);
    InArchive archive(&stream);
    auto object = archive.ReadObjectByClassName();
    // A dynamic_cast of a null pointer gives null, so an object that was not created fails here
    // just as one of the wrong type does, without a crash.
    EXPECT_NE(dynamic_cast<QN_FireworkSimple*>(object.get()), nullptr) << "registered by name";
}

TEST(FireworkContinuous, MakesASparkEachTimeAnEighthOfASecondPassedEachLivingHalfASecond)
{
    // No random time line is set, so sparks come evenly instead of in bursts. Four sparks over a
    // life of 0.5 s make one each 0.125 s.
    QN_FireworkSimple firework = MakeFirework(4);
    QN_ParticlesObj object(nullptr);
    std::vector<float> births;
    size_t made = 0;
    for (int i = 1; i <= 100; ++i) // 0.01 s frames
    {
        const size_t before = firework.particles.size();
        firework.Update(0.01f * i, object);
        // A birth is recognised by the list growing across one Update. A spark dying in the same
        // frame would hide it, so a change of frame length, count or life must keep births and
        // deaths in different frames.
        if (firework.particles.size() > before)
        {
            // Births are noted in the firework's own clock, the one its sparks age by, so that the
            // life fraction below can be worked out from them.
            births.push_back(firework.originSpeed.Total());
            ++made;
        }
        // A spark that has used up its life must be gone by the end of the same Update, never left
        // in the list at fraction 1.
        for (const QN_Particle& spark : firework.particles)
            EXPECT_LT(spark.attributes[QN_Particle::kLifeFraction], 1.0f);
    }
    // One second has room for about eight births. Stopping here on too few also protects
    // births[made - 4] below from reaching before the start of the vector.
    ASSERT_GE(births.size(), 7u);
    for (size_t i = 1; i < births.size(); ++i)
    {
        EXPECT_GT(births[i] - births[i - 1], 0.125f - 1e-4f) << "spark " << i;
        // A spark can appear only on a frame, so it may be late by up to one frame of 0.01 s:
        // 0.125 + 0.01 = 0.135. The 1e-4 allows for float rounding.
        EXPECT_LT(births[i] - births[i - 1], 0.135f + 1e-4f) << "the first frame after it is due";
    }
    EXPECT_EQ(firework.particles.size(), 4u) << "half a second of sparks an eighth apart";
    // New sparks go to the back, so with four alive the front one is the fourth birth from the
    // end. Born at 0.6 on a clock now at 1.0, it would be at (1.0 - 0.6) / 0.5 = 0.8 of its life.
    const QN_Particle& oldest = firework.particles.front();
    EXPECT_NEAR(oldest.attributes[QN_Particle::kLifeFraction],
                (firework.originSpeed.Total() - births[made - 4]) / 0.5f, 1e-3f)
        << "a life of 0.5 s";
}

TEST(FireworkContinuous, ACountOf0MakesOneSparkOnly)
{
    QN_FireworkSimple firework = MakeFirework(0);
    QN_ParticlesObj object(nullptr);
    size_t made = 0;
    for (int i = 1; i <= 50; ++i)
    {
        const size_t before = firework.particles.size();
        firework.Update(0.1f * i, object);
        made += firework.particles.size() > before ? 1 : 0;
    }
    EXPECT_EQ(made, 1u);
    // The first spark is due at once; after it the next due time is infinite, which no clock
    // reading reaches.
    EXPECT_TRUE(std::isinf(firework.nextEmission));
}

TEST(FireworkBursts, AShownLineFiresOnceARandomLineOnceEachAppearance)
{
    const struct
    {
        const char* fault;
        std::vector<int> phases;
        size_t sparks;
    } cases[] = {
        {"shown all along: one burst", {kPhaseShown, kPhaseShown, kPhaseShown, kPhaseShown}, 3},
        {"hidden, then fading in and shown: one", {kPhaseHidden, kPhaseFadingIn, kPhaseShown}, 3},
        {"two appearances: two bursts",
         {kPhaseFadingIn, kPhaseShown, kPhaseFadingOut, kPhaseHidden, kPhaseHidden, kPhaseShown},
         6},
        {"never shown: none", {kPhaseHidden, kPhaseHidden}, 0},
    };
    for (const auto& c : cases)
    {
        QN_FireworkSimple firework = MakeFirework(3);
        // A cycle of 100 s keeps the sparks of an earlier burst alive to the end, so the final
        // number is bursts times three: two appearances leave 6.
        CycleLine& line = MakeRandom(firework, 100.0f);
        QN_ParticlesObj object(nullptr);
        float time = 0.0f;
        for (int phase : c.phases)
        {
            line.Set(phase, 1.0f);
            firework.Update(time += 0.1f, object);
        }
        EXPECT_EQ(firework.particles.size(), c.sparks) << c.fault;
        // The fraction times the life of 100 s is the age in seconds. The longest case runs six
        // frames of 0.1 s, so no age may pass 0.6, and 0.61 leaves room for rounding.
        for (const QN_Particle& spark : firework.particles)
            EXPECT_NEAR(spark.attributes[QN_Particle::kLifeFraction] * 100.0f, 0.0f, 0.61f)
                << c.fault << ": living the cycle length";
    }
}

TEST(FireworkBursts, SparksFlyAtTheBurstSpeedUnlessTheClockStands)
{
    for (unsigned int speedRaw : {50u, 0u})
    {
        QN_FireworkSimple firework = MakeFirework(5);
        firework.originSpeed.SetValue(speedRaw);
        MakeRandom(firework, 10.0f).Set(kPhaseShown, 1.0f);
        QN_ParticlesObj object(nullptr);
        // This Update makes the burst at the origin; the two after it move the sparks by 0.1 s
        // each.
        firework.Update(0.0f, object);
        ASSERT_EQ(firework.particles.size(), 5u) << "bursts appear whatever the clock";
        firework.Update(0.1f, object);
        firework.Update(0.2f, object);
        for (const QN_Particle& spark : firework.particles)
        {
            const D3DXVECTOR3 moved = spark.position - D3DXVECTOR3(100, 200, 0);
            // Only the distance is compared, so the test holds whichever way each spark flies.
            const float distance = std::sqrt(D3DXVec3Dot(&moved, &moved));
            EXPECT_NEAR(distance, speedRaw == 0 ? 0.0f : 20.0f, 1e-3f)
                << "speed raw " << speedRaw << ": 100 units/s for 0.2 s";
        }
    }
}

TEST(FireworkBursts, ASparkOfACycleOf0LivesOneStep)
{
    QN_FireworkSimple firework = MakeFirework(2);
    MakeRandom(firework, 0.0f).Set(kPhaseShown, 1.0f);
    QN_ParticlesObj object(nullptr);
    firework.Update(0.0f, object);
    EXPECT_EQ(firework.particles.size(), 2u);
    // A life of 0 leaves no time to age through: the sparks are there after the Update that made
    // them and gone after the next, however short its step.
    firework.Update(0.05f, object);
    EXPECT_TRUE(firework.particles.empty());
}

TEST(FireworkTrails, AreLeftOnlyWithTheFlagAndFadeAndGrowOverTheirLife)
{
    for (int flag : {0, 1})
    {
        QN_FireworkSimple firework = MakeFirework(1);
        firework.trailFlag.value = flag;
        firework.rate.SetValue(50);     // 101 a second
        firework.lifetime.SetValue(50); // 0.5 s
        firework.size.SetValue(10);     // grows by 1
        firework.speed.SetValue(0);
        CycleLine& line = MakeRandom(firework, 10.0f);
        line.Set(kPhaseShown, 0.8f);
        QN_ParticlesObj object(nullptr);
        // The spark is born here with no time passed yet. The trail is laid by the next Update,
        // for the 0.1 s between them.
        firework.Update(0.0f, object);
        firework.Update(0.1f, object);
        if (flag == 0)
        {
            EXPECT_TRUE(firework.trail.empty()) << "no flag, no trail";
            continue;
        }
        ASSERT_EQ(firework.trail.size(), 10u) << "int(101 x 0.1) behind the one spark";
        const QN_Particle first = firework.trail.front();
        EXPECT_FLOAT_EQ(first.attributes[QN_Particle::kAlpha], 0.8f) << "the intensity at birth";
        firework.Update(0.2f, object);
        // The two steps add up to 0.25 s, half the trail's life of 0.5 s. Alpha falls by a full 1
        // per life whatever it began at, so 0.8 becomes 0.3, while the scale grows from 1 to 1.5.
        firework.Update(0.35f, object);
        const QN_Particle& aged = firework.trail.front();
        EXPECT_NEAR(aged.attributes[QN_Particle::kAlpha], 0.8f - 0.5f, 1e-4f) << "-1 over 0.5 s";
        EXPECT_NEAR(aged.attributes[QN_Particle::kScale], 1.5f, 1e-4f) << "+1 over 0.5 s";
    }
}

// Every spark and trail particle births three or four processes and drops them at its death:
// made on the heap, a steady show allocated dozens of times a frame without end.
TEST(FireworkTrails, ASteadyShowKeepsItsProcessesInTheSlotsOfTheDead)
{
    const ParticleStorage& store = PProcess::Storage();
    // The storage is shared by all processes in the program, so slots already taken before this
    // show are subtracted from the count below.
    const int64_t liveAtStart = store.LiveSlots();
    QN_FireworkSimple firework = MakeFirework(8);
    firework.trailFlag.value = 1;
    firework.rate.SetValue(50);     // 101 a second
    firework.lifetime.SetValue(30); // 0.3 s
    QN_ParticlesObj object(nullptr);
    size_t slabsAfterWarmUp = 0;
    for (int frame = 1; frame <= 30 * 40; ++frame)
    {
        firework.Update(static_cast<float>(frame) / 30.0f, object);
        // Five seconds are many times the trail's 0.3 s life, so births and deaths balance by then
        // and later ones should need no new slab.
        if (frame == 30 * 5)
            slabsAfterWarmUp = store.SlabCount();
    }
    ASSERT_FALSE(firework.trail.empty());
    size_t living = 0;
    // Each process of a living particle accounts for one slot. A larger slot count would mean that
    // dead particles still hold some.
    for (const QN_ParticleList* list : {&firework.particles, &firework.trail})
        for (const QN_Particle& particle : *list)
            living += particle.processes.size();
    EXPECT_EQ(store.LiveSlots() - liveAtStart, static_cast<int64_t>(living))
        << "the dead hold no slot";
    EXPECT_EQ(store.SlabCount(), slabsAfterWarmUp) << "35 s of births in the slots of the dead";
}

// Bursts and their trails are born and die all the time: a frame allocates only when it takes
// the sparks, the trail, both together or their processes past the most there ever were.
TEST(FireworkTrails, OnlyAFrameThatHoldsMoreThanEverAllocates)
{
    if (!HeapCount::Available())
        GTEST_SKIP() << "this build cannot count allocations";
    QN_FireworkSimple firework = MakeFirework(8);
    firework.trailFlag.value = 1;
    firework.rate.SetValue(50);     // 101 a second
    firework.lifetime.SetValue(30); // 0.3 s
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(2);
    // The run is 1200 frames, 40 s at 30 a second, and the returned count has to pass 900 of them.
    EXPECT_GT(ExpectOnlyGrowingFramesAllocate(firework, object, 30 * 40), 30 * 30)
        << "the show never settled";
    EXPECT_GT(object.counts[0], 0u) << "no sparks at the end";
}

TEST(FireworkSprites, CoreAndGlowAreCentredSquaresOfTheSparkSizeInTheirColours)
{
    QN_FireworkSimple firework = MakeFirework(1);
    firework.glowSize.SetValue(25); // factor 2
    // These colours keep red in the lowest byte, while the vertices expect it above green and
    // blue. Red FF, green 80, blue 00 is therefore written 0x000080FF here and comes out as FF8000
    // below.
    firework.colour1.colour.value = 0x000080FF;
    firework.colour2.colour.value = 0x00FF0000;
    firework.colour2.transparency.SetValue(20); // alpha byte 204 (255 - 51)
    QN_Particle spark(50, 60, 0);
    spark.attributes[QN_Particle::kScale] = 1.5f;
    // The second argument scales the opacity: 0.5 x 255 = 127.5 rounds to 128, hex 80. The glow,
    // at 1.0, keeps its own 204, hex CC.
    const SpriteQuad core = firework.CoreQuad(spark, 0.5f);
    const SpriteQuad glow = firework.GlowQuad(spark, 1.0f);
    EXPECT_FLOAT_EQ(core.vertices[1].x, 50 - 7.5f) << "side 10 x 1.5";
    EXPECT_FLOAT_EQ(core.vertices[2].y, 60 + 7.5f);
    EXPECT_FLOAT_EQ(glow.vertices[1].x, 50 - 15.0f) << "twice the core";
    EXPECT_EQ(core.vertices[0].colour, 0x80FF8000u) << "alpha 0.5 x 255 rounded, red FF";
    EXPECT_EQ(glow.vertices[3].colour, 0xCC0000FFu) << "the glow colour at its own opacity";
}

TEST(FireworkBursts, NoBurstMakesMoreSparksThanABatchHolds)
{
    QN_FireworkSimple firework = MakeFirework(100000);
    CycleLine& line = MakeRandom(firework, 10.0f);
    QN_ParticlesObj object(nullptr);
    float time = 0.0f;
    // The hidden phase between makes the second shown phase a new appearance. With a life of 10 s
    // the first burst is still alive then, so the second finds the list full and must add nothing.
    for (int phase : {kPhaseShown, kPhaseHidden, kPhaseShown})
    {
        line.Set(phase, 1.0f);
        firework.Update(time += 0.1f, object);
        EXPECT_LE(firework.particles.size(), kMaxLiveGeneratorParticles);
    }
    EXPECT_EQ(firework.particles.size(), kMaxLiveGeneratorParticles) << "filled, not beyond";
}
