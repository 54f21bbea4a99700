// The falling stars: their record, the random pace of new stars, where they appear, how they
// fade, fly and spin.
#include "document/maths/Random.h"
#include "effects/generators/FallingStars.h"
#include "particles/core/ParticleStorage.h"
#include "particles/generators/GeneratorParticle.h"
#include "particles/generators/ParticlesObject.h"
#include "tests/effects_library/GeneratorEffectRecords.h"
#include "tests/effects_library/HeapCount.h"
#include "tests/effects_library/SteadyFrames.h"

#include <gtest/gtest.h>

#include <set>

using namespace generator_test;
using effect_records::Bytes;

namespace
{
// Speed raw 30 (240 units/s), rate 25 (0.5 a second), direction 90, star size 16, glow 50
// (factor 3), shown 100, fade-in 50, fade-out 75 (hundredths); the region from (1, 2, 3) by
// ones to (10, 11, 12); four pictures.
Bytes StarsRecord()
{
    Bytes bytes = Bytes().Header(u"QN_FallingStars", 1);
    bytes.U32(30).U32(25).U32(90).U32(16).U32(50).U32(100).U32(50).U32(75);
    for (int i = 1; i <= 12; ++i)
        bytes.F32(static_cast<float>(i));
    return bytes.Append(effect_records::TexGenerator(4));
}

// Stars in the region (0, 0)-(400, 300), fading 0.5 / 1 / 0.5 s, speed raw 25 (200 units/s).
QN_FallingStars MakeStars(unsigned int rateRaw)
{
    QN_FallingStars stars;
    stars.region.SetCentred(400, 300, D3DXVECTOR3(200, 150, 0));
    stars.starRate.SetValue(rateRaw);
    stars.starSpeed.SetValue(25);
    stars.fadeInTime.SetValue(50);
    stars.shownTime.SetValue(100);
    stars.fadeOutTime.SetValue(50);
    stars.starSize.value = 20;
    return stars;
}

// Frames of an eighth of a second (exact in binary, under the clock's 0.2 s clamp).
constexpr float kFrame = 0.125f;

// Updates frame by frame until the first star is born.
float UntilAStar(QN_FallingStars& stars, QN_ParticlesObj& object, float time)
{
    while (stars.particles.empty() && time < 100.0f)
        stars.Update(time += kFrame, object);
    return time;
}
} // namespace

TEST(FallingStarsRecord, ReadsItsValuesTheBareRegionAndTheTexturedRecord)
{
    QN_FallingStars stars;
    ASSERT_TRUE(ReadRecordInto(StarsRecord(), stars));
    EXPECT_FLOAT_EQ(stars.starSpeed.Result(), 240.0f) << "raw 30 x 8, notified";
    EXPECT_EQ(stars.starRate.value, 25u) << "stored raw";
    EXPECT_EQ(stars.direction.value, 90u);
    EXPECT_EQ(stars.starSize.value, 16u);
    EXPECT_FLOAT_EQ(stars.glowSize.Result(), 3.0f);
    EXPECT_FLOAT_EQ(stars.shownTime.Seconds(), 1.0f);
    EXPECT_FLOAT_EQ(stars.fadeInTime.Seconds(), 0.5f);
    EXPECT_FLOAT_EQ(stars.fadeOutTime.Seconds(), 0.75f);
    EXPECT_EQ(stars.region.corners[0].value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(stars.region.corners[3].value, D3DXVECTOR3(10, 11, 12));
    effect_records::ExpectTexturedBase(stars, 4, "falling stars");
    const auto clone = stars.Clone();
    const auto& copy = static_cast<const QN_FallingStars&>(*clone);
    EXPECT_FLOAT_EQ(copy.starRate.Result(), 0.5f) << "recomputed by the copy";
    EXPECT_NEAR(copy.direction.XAxis().y, 1.0f, 1e-6f) << "axes recomputed by the copy";
    EXPECT_FLOAT_EQ(copy.lifetime.Result(), 0.07f) << "trail life raw 7 x 0.01";
    EXPECT_FLOAT_EQ(copy.rate.Result(), 80.0f) << "trail rate raw 40 x 2";
    EXPECT_FLOAT_EQ(copy.size.Result(), 0.09f) << "trail size raw 9 %";

    QN_FallingStars again;
    ASSERT_TRUE(ReadRecordInto(RecordOf(stars), again));
    EXPECT_EQ(RecordOf(again), RecordOf(stars));
    effect_records::ExpectEveryCutRefused<QN_FallingStars>(StarsRecord().Get(), "falling stars");
    const std::vector<uint8_t> bytes = RecordOf(stars);
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    EXPECT_NE(dynamic_cast<QN_FallingStars*>(archive.ReadObjectByClassName().get()), nullptr);
}

TEST(FallingStarsPace, HalfAStarASecondMakesNoneForTwoSecondsThenTheDrawOf0To2)
{
    std::set<size_t> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        QN_FallingStars stars = MakeStars(25);
        QN_ParticlesObj object(nullptr);
        QuorrixSeedRandom(seed);
        for (int k = 1; k <= 15; ++k)
            stars.Update(kFrame * k, object);
        EXPECT_TRUE(stars.particles.empty()) << "before two seconds, seed " << seed;
        stars.Update(2.0f, object);
        // Replayed: one draw a frame for the pace; the sixteenth decides from 0 to 2 stars.
        QuorrixSeedRandom(seed);
        int draw = 0;
        for (int k = 1; k <= 16; ++k)
            draw = QuorrixRand();
        EXPECT_EQ(stars.particles.size(), static_cast<size_t>(draw % 3)) << "seed " << seed;
        seen.insert(stars.particles.size());
        EXPECT_EQ(stars.starRate.lastTime, 2.0f);
    }
    EXPECT_EQ(seen, (std::set<size_t>{0, 1, 2}));
}

TEST(FallingStarsLife, FadesInStaysFadesOutAndVanishes)
{
    QN_FallingStars stars = MakeStars(2500);
    QN_ParticlesObj object(nullptr);
    QuorrixSeedRandom(3);
    float time = UntilAStar(stars, object, 0.0f);
    stars.starRate.SetValue(0);
    ASSERT_FALSE(stars.particles.empty());
    const struct
    {
        float age;
        float alpha;
    } expected[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {1.75f, 0.5f}};
    size_t row = 0;
    while (row < std::size(expected))
    {
        stars.Update(time += kFrame, object);
        ASSERT_FALSE(stars.particles.empty());
        const QN_Particle& first = stars.particles.front();
        if (first.attributes[QN_Particle::kAge] != expected[row].age)
            continue;
        EXPECT_NEAR(first.attributes[QN_Particle::kAlpha], expected[row].alpha, 1e-5f)
            << "age " << expected[row].age;
        ++row;
    }
    // Every star was born in the same frame, and no more after it.
    stars.Update(time += kFrame, object);
    EXPECT_FALSE(stars.particles.empty()) << "still there at age 1.875";
    stars.Update(time += kFrame, object);
    EXPECT_TRUE(stars.particles.empty()) << "gone at age 2";
}

TEST(FallingStarsFlight, FlyTheDirectionsXAxisWithYReversedAndSpinWithTheSpeed)
{
    const struct
    {
        unsigned int degrees, speedRaw;
        D3DXVECTOR3 perSecond;
    } cases[] = {
        {0, 25, {200, 0, 0}}, {90, 25, {0, -200, 0}}, {180, 10, {-80, 0, 0}}, {90, 0, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        QN_FallingStars stars = MakeStars(2500);
        stars.direction.SetValue(c.degrees);
        stars.starSpeed.SetValue(c.speedRaw);
        QN_ParticlesObj object(nullptr);
        float time = UntilAStar(stars, object, 0.0f);
        stars.starRate.SetValue(0);
        const D3DXVECTOR3 born = stars.particles.front().position;
        const float angle = stars.particles.front().attributes[QN_Particle::kAngle];
        EXPECT_GE(born.x, 0.0f);
        EXPECT_LE(born.x, 400.0f);
        EXPECT_LE(born.y, 300.0f);
        stars.Update(time += 0.125f, object);
        const QN_Particle& star = stars.particles.front();
        const D3DXVECTOR3 moved = star.position - born;
        EXPECT_NEAR(moved.x, c.perSecond.x * 0.125f, 1e-3f) << c.degrees << " degrees";
        EXPECT_NEAR(moved.y, c.perSecond.y * 0.125f, 1e-3f) << c.degrees << " degrees";
        const float turned = std::fabs(star.attributes[QN_Particle::kAngle] - angle);
        EXPECT_NEAR(turned, c.speedRaw * 8.0f * 0.002f * 0.125f, 1e-5f) << "spin by the speed";
    }
}

TEST(FallingStarsRegion, AReversedRegionStillPlacesStarsBetweenItsCorners)
{
    QN_FallingStars stars = MakeStars(25000);
    stars.region.corners[0].value = D3DXVECTOR3(300, 200, 0);
    stars.region.corners[3].value = D3DXVECTOR3(100, 50, 0);
    QN_ParticlesObj object(nullptr);
    UntilAStar(stars, object, 0.0f);
    ASSERT_FALSE(stars.particles.empty());
    for (const QN_Particle& star : stars.particles)
    {
        EXPECT_GE(star.position.x, 100.0f);
        EXPECT_LE(star.position.x, 300.0f);
        EXPECT_GE(star.position.y, 50.0f);
        EXPECT_LE(star.position.y, 200.0f);
    }
}

TEST(FallingStarsPace, NoMoreStarsLiveThanABatchHolds)
{
    QN_FallingStars stars = MakeStars(4000000000u); // 80 million a second
    stars.shownTime.SetValue(100000);
    QN_ParticlesObj object(nullptr);
    float time = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        stars.Update(time += kFrame, object);
        EXPECT_LE(stars.particles.size(), kMaxLiveGeneratorParticles) << "frame " << i;
    }
    EXPECT_EQ(stars.particles.size(), kMaxLiveGeneratorParticles);
}

// Stars and their sparks are born and die all the time: a frame allocates only when it takes
// the stars, the sparks, both together or their processes past the most there ever were (a new
// record, longer bounds, a new slab of process slots). 40 s at 30 frames a second.
TEST(FallingStarsPace, OnlyAFrameThatHoldsMoreThanEverAllocates)
{
    if (!HeapCount::Available())
        GTEST_SKIP() << "this build cannot count allocations";
    QN_FallingStars stars = MakeStars(150); // 3 a second, each shown for 2 s
    stars.trailFlag.value = 1;
    stars.rate.SetValue(10);     // 20 sparks a second behind each star
    stars.lifetime.SetValue(40); // each for 0.4 s
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(QN_FallingStars::kBatchCount);
    EXPECT_GT(ExpectOnlyGrowingFramesAllocate(stars, object, 30 * 40), 30 * 30)
        << "the show never settled";
    EXPECT_GT(object.counts[QN_FallingStars::kTrailCores], 0u) << "no sparks at the end";
}
