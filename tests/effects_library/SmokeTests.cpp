// The smoke: its record, a puff's motion under the wind, its growth, fades and turn, the births
// by rate and intensity, and the five seconds made when it is attached.
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "effects/generators/Smoke.h"
#include "tests/effects_library/GeneratorEffectRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace generator_test;
using effect_records::Bytes;

namespace
{
// Wind raw 20 (-60 units/s^2), then the origin generator.
Bytes SmokeRecord()
{
    return Bytes().Header(u"QN_Smoke", 1).U32(20).Append(effect_records::OriginGenerator());
}

// Puffs of 2 s life, 10 a second at (300, 400), sector 90 with no spread, no wind.
QN_Smoke MakeSmoke()
{
    QN_Smoke smoke;
    // Raw 50 gives a life of 2 s, on which the fade, growth and emission numbers below are built.
    smoke.life.SetValue(50);
    smoke.count.value = 10;
    smoke.spriteSize.value = 40;
    smoke.direction.SetValue(90);
    // Raw 50 is the middle of the wind's scale: 50 x 2 - 100 = 0.
    smoke.wind.SetValue(50);
    smoke.originSpeed.SetValue(50);
    smoke.position.value = D3DXVECTOR3(300, 400, 0);
    return smoke;
}

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

TEST(SmokeRecord, ReadsTheWindThenTheOriginGenerator)
{
    QN_Smoke smoke;
    ASSERT_TRUE(ReadRecordInto(SmokeRecord(), smoke));
    EXPECT_FLOAT_EQ(smoke.wind.Result(), -60.0f) << "raw 20 x 2 - 100, notified";
    EXPECT_FLOAT_EQ(smoke.life.Result(), 4.0f);
    EXPECT_EQ(smoke.count.value, 10u);
    EXPECT_EQ(smoke.spriteSize.value, 3u);
    EXPECT_EQ(smoke.direction.value, 90u);
    EXPECT_EQ(smoke.direction.spread.value, 15u);
    EXPECT_EQ(smoke.position.value, D3DXVECTOR3(4, 5, 6));
    effect_records::ExpectTexturedBase(smoke, 1, "smoke");
    QN_Smoke again;
    ASSERT_TRUE(ReadRecordInto(RecordOf(smoke), again));
    // The first writing is compared with the second and not with the hand-made record, so the test
    // asks that a written record survives reading and writing again.
    EXPECT_EQ(RecordOf(again), RecordOf(smoke));
    effect_records::ExpectEveryCutRefused<QN_Smoke>(SmokeRecord().Get(), "smoke");
    const std::vector<uint8_t> bytes = RecordOf(smoke);
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    // A document can name this class on its own, so the registry has to know it.
    EXPECT_NE(dynamic_cast<QN_Smoke*>(archive.ReadObjectByClassName().get()), nullptr);
}

TEST(SmokePuff, FadesInFastThenOutOverItsLifeAndGrowsFromHalfToOneAndAHalf)
{
    // At intensity 1 the alpha gains 0.1 x (5 - 1) = 0.4 a step. The fourth step leaves 1.6 s of
    // 2, which is 80 %, so the fade-in stops and 0.1 is lost: 1.2 becomes 1.1. At intensity 0.1
    // the gain is 0.5 - 1, or -0.05 a step, then -0.1 once the fade-in ends.
    const struct
    {
        const char* fault;
        float intensity;
        std::vector<float> alphas;
    } cases[] = {
        {"full intensity: +5 - 1 a second until 80 % of the life is left", 1.0f,
         {0.4f, 0.8f, 1.2f, 1.1f, 1.0f}},
        {"intensity 0.1: the fade-in never outruns the fade-out", 0.1f,
         {-0.05f, -0.1f, -0.15f, -0.25f, -0.35f}},
    };
    for (const auto& c : cases)
    {
        QN_Smoke smoke = MakeSmoke();
        SetIntensity(smoke, c.intensity);
        auto puff = smoke.CreateParticle();
        EXPECT_FLOAT_EQ(puff->alpha, 0.0f);
        EXPECT_FLOAT_EQ(puff->size, 0.5f);
        for (size_t i = 0; i < c.alphas.size(); ++i)
        {
            // The life has to drop before the callbacks run, because the fade-in looks at what is
            // left. In the other order the fourth step would still see 1.7 s and raise the alpha
            // to 1.6.
            puff->life -= 0.1f; // as the generator steps it
            puff->RunCallbacks(0.1f);
            EXPECT_NEAR(puff->alpha, c.alphas[i], 1e-4f) << c.fault << ", step " << i + 1;
        }
        EXPECT_NEAR(puff->size, 0.5f + 0.5f / 2.0f, 1e-4f) << "a half of its 1 over a 2 s life";
        // The puff's own alpha is allowed to run past both ends, to 1.2 or to -0.35 here. It is
        // brought into range when the quad's colour is made, so a negative value gives 0 and does
        // not wrap.
        EXPECT_NEAR(smoke.PuffQuad(*puff).vertices[0].colour >> 24,
                    c.intensity < 0.2f ? 0 : 255, 0) << c.fault;
    }
}

TEST(SmokePuff, LeavesTheSectorAt100AndBendsWithTheWind)
{
    const struct
    {
        unsigned int windRaw;
        // Over one second the shift is half the acceleration: raw 0 is -100 and gives -50, raw 75
        // is 50 and gives 25. The ten steps must reach this exactly; adding the velocity after
        // each change would give 55 for an acceleration of 100, and before it 45.
        float expectedDx;
    } cases[] = {{50, 0.0f}, {0, -100.0f * 0.5f * 1.0f}, {75, 50.0f * 0.5f}};
    for (const auto& c : cases)
    {
        QN_Smoke smoke = MakeSmoke();
        smoke.wind.SetValue(c.windRaw);
        SetIntensity(smoke, 1.0f);
        auto puff = smoke.CreateParticle();
        EXPECT_EQ(puff->position, D3DXVECTOR3(300, 400, 0));
        EXPECT_NEAR(puff->velocity.x, 0.0f, 1e-3f) << "spread 0: exactly the sector";
        EXPECT_NEAR(puff->velocity.y, -100.0f, 1e-3f) << "90 degrees: upwards on the picture";
        for (int i = 0; i < 10; ++i)
            puff->RunCallbacks(0.1f);
        EXPECT_NEAR(puff->position.x - 300.0f, c.expectedDx, 1e-2f) << "wind raw " << c.windRaw;
        // The wind acts across the picture and leaves the climb alone: 400 - 100 x 1 s = 300.
        EXPECT_NEAR(puff->position.y, 300.0f, 1e-2f);
    }
}

TEST(SmokePuff, TurnsBothAxesTogetherAtMostFiftyDegreesASecond)
{
    QN_Smoke smoke = MakeSmoke();
    SetIntensity(smoke, 1.0f);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        // The turn is drawn at random when a puff is made, so twenty fixed seeds try several rates
        // and stay repeatable.
        QuorrixSeedRandom(seed);
        auto puff = smoke.CreateParticle();
        EXPECT_NEAR(Length(puff->axisA), 1.0f, 1e-5f);
        EXPECT_NEAR(D3DXVec3Dot(&puff->axisA, &puff->axisB), 0.0f, 1e-5f) << "square";
        // The axis is copied because the callbacks turn it in place.
        const D3DXVECTOR3 before = puff->axisA;
        for (int i = 0; i < 10; ++i)
            puff->RunCallbacks(0.1f);
        // The product of two unit vectors can round to slightly more than 1, for which acos gives
        // NaN, hence the clamp. The angle comes out without a sign, so a turn either way is held
        // to the same limit.
        const float turned = std::acos(std::clamp(D3DXVec3Dot(&before, &puff->axisA), -1.0f, 1.0f));
        EXPECT_LE(turned, 50.0f * kQuorrixPi / 180.0f + 1e-4f) << "seed " << seed;
        EXPECT_NEAR(D3DXVec3Dot(&puff->axisA, &puff->axisB), 0.0f, 1e-5f) << "still square";
    }
}

TEST(SmokeEmission, AttachingMakesFiveSecondsOfSmokeAndAHiddenSpellKeepsAtMostALife)
{
    QN_Smoke smoke = MakeSmoke();
    SetIntensity(smoke, 1.0f);
    // The object takes a clone, so from here on the attached generator has to be inspected and
    // steered; the local smoke no longer matters.
    QN_ParticlesObj object(smoke.Clone());
    QN_Smoke& attached = GeneratorOf<QN_Smoke>(object);
    // Five seconds make about 50 puffs, but those older than 2 s have died, which leaves 10 x 2 =
    // 20.
    EXPECT_NEAR(static_cast<float>(attached.originParticles.size()), 20.0f, 1.0f)
        << "10 a second living 2 s";
    ASSERT_EQ(object.BatchCount(), 1u);

    // The line is kept by reference so that the same attached smoke can be shown again later in
    // the test.
    timing_test::ScriptedLine& line = SetIntensity(attached, 0.0f);
    float time = 0.0f;
    // Update is given the running total of the time, not the step, so the sum is carried on inside
    // the call.
    for (int i = 0; i < 100; ++i) // 10 s hidden
        object.Update(time += 0.1f);
    EXPECT_TRUE(attached.originParticles.empty()) << "no births at intensity 0";
    // Ten hidden seconds would otherwise be saved up and released as 100 births at once.
    EXPECT_FLOAT_EQ(attached.accumulator, 2.0f) << "capped at one life";
    line.Set(kPhaseShown, 1.0f);
    object.Update(time += 0.1f);
    // The births come from the 2 s saved and the 0.1 s of this step: 2.1 x 10 = 21.
    EXPECT_NEAR(static_cast<float>(attached.originParticles.size()), 21.0f, 1.0f)
        << "a life's worth at once, not ten seconds' worth";
}
