/*
 * Checks what happens to a single particle: its reset, the routines that age, move and scale it,
 * and the conditions and actions that can end it. ApplyRoutines runs the attached routines in
 * order, and a false answer ends the step and marks the particle as dead. Some tests call a
 * routine directly, setting the age by hand where it matters; others step a whole particle, which
 * also covers routines that keep their own clock. Helper classes report calls through counters
 * owned by the test, which must outlive them.
 */
#include "document/maths/Noise.h"
#include "document/maths/Random.h"
#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Arguments are deduced and passed by value, so their types must suit R's constructor as written,
// for example an int* for a counter.
template <class R, class... Args>
QN_SafePtr<InnerParticleRoutine> Routine(Args... args)
{
    return QN_SafePtr<InnerParticleRoutine>(new R(args...));
}

// Counts its steps and answers as told.
class CountingRoutine : public InnerParticleRoutine
{
public:
    // The count lives with the caller, so a test can read it without keeping a pointer to a
    // routine that a holder owns.
    explicit CountingRoutine(int* calls) : m_calls(calls) {}
    bool Apply(float, QVI_Particle&) override
    {
        ++*m_calls;
        return true;
    }

private:
    int* m_calls;
};

// A condition with a fixed answer that counts how often it is asked.
class FixedCondition : public RoutineCondition
{
public:
    FixedCondition(bool answer, int* asked) : m_answer(answer), m_asked(asked) {}
    bool Test(float, QVI_Particle&) override
    {
        // Counting each question lets a test tell a condition that answered false from one that
        // was never asked.
        ++*m_asked;
        return m_answer;
    }

private:
    bool m_answer;
    int* m_asked;
};

// Remembers whether it was called and whether the other holder it got was
// empty.
class RecordingAction : public RoutineAction
{
public:
    bool Perform(QVI_Particle&, QN_SafePtr<QVI_Particle>& other) override
    {
        ++calls;
        otherWasEmpty = !other;
        return answer;
    }
    bool answer = true;
    int calls = 0;
    // Starts false, so a true value can come only from a call that received an empty holder.
    bool otherWasEmpty = false;
};

QVI_Particle ParticleAt(float x, float y)
{
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(x, y, 0));
    return particle;
}
} // namespace

TEST(QVI_Particle, InitResetsTheRecordButKeepsRoutinesAndLateralFraction)
{
    QVI_Particle particle;
    particle.AddRoutine(Routine<IPR_Kinematic>());
    particle.velocity = D3DXVECTOR3(1, 2, 3);
    particle.acceleration = D3DXVECTOR3(4, 5, 6);
    // 7 differs from each reset value, so the entry Init leaves alone stands out as the 7 at index
    // 4 of the expected row.
    for (float& value : particle.values)
        value = 7.0f;
    particle.textureTransform[2] = 0.5f;
    particle.flags = 3;
    particle.transform._12 = 0.25f;

    particle.Init(D3DXVECTOR3(10, 20, 30));
    EXPECT_EQ(particle.position, D3DXVECTOR3(10, 20, 30));
    EXPECT_EQ(particle.velocity, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(particle.acceleration, D3DXVECTOR3(0, 0, 0));
    const float expectedValues[QVI_Particle::kValueCount] = {0, 1, 1, 0, 7, 1, 1, 1, 1, 1};
    for (int i = 0; i < QVI_Particle::kValueCount; ++i)
        EXPECT_EQ(particle.values[i], expectedValues[i]) << "value " << i;
    const float expectedTexture[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(particle.textureTransform[i], expectedTexture[i]) << "texture value " << i;
    EXPECT_EQ(particle.flags, 0u);
    EXPECT_EQ(particle.transform._12, 0.0f);
    EXPECT_EQ(particle.transform._11, 1.0f);
    EXPECT_EQ(particle.RoutineCount(), 1u) << "the routines stay";
}

TEST(IPR_ConstantAge, AParticleDiesInTheStepItsAgeReachesTheLifetime)
{
    // Reaching the lifetime of 5 already kills. Steps of 1 live through ages 1 to 4 and die at 5,
    // giving 4; steps of 2.5 live once, at 2.5, and die at 5. A first step of 5 or 6 leaves no
    // living step.
    const struct
    {
        float dt;
        int livingSteps;
    } cases[] = {{1.0f, 4}, {0.5f, 9}, {2.5f, 1}, {5.0f, 0}, {6.0f, 0}};
    for (const auto& c : cases)
    {
        QVI_Particle particle = ParticleAt(0, 0);
        particle.AddRoutine(Routine<IPR_ConstantAge>(5.0f));
        int living = 0;
        // The cap of 100 ends the loop if the particle never dies, so a broken lifetime fails the
        // check instead of hanging the test.
        while (particle.ApplyRoutines(c.dt) && living < 100)
            ++living;
        EXPECT_EQ(living, c.livingSteps) << "steps of " << c.dt;
    }
}

TEST(QVI_Particle, RoutinesAfterAFalseAnswerDoNotRun)
{
    int later = 0;
    QVI_Particle particle = ParticleAt(0, 0);
    particle.velocity = D3DXVECTOR3(2, 0, 0);
    // The order of attachment matters: the age routine comes first, so its false answer keeps the
    // move and the counter from running in the last step. The first step moves x by 2 x 0.5 = 1.
    particle.AddRoutine(Routine<IPR_ConstantAge>(1.0f));
    particle.AddRoutine(Routine<IPR_Kinematic>());
    particle.AddRoutine(Routine<CountingRoutine>(&later));

    EXPECT_TRUE(particle.ApplyRoutines(0.5f));
    EXPECT_FLOAT_EQ(particle.position.x, 1.0f);
    EXPECT_FALSE(particle.ApplyRoutines(0.5f)) << "age 1.0 reaches the lifetime";
    EXPECT_FLOAT_EQ(particle.position.x, 1.0f) << "the final step does not move the particle";
    EXPECT_EQ(later, 1) << "only the first step reached the last routine";
}

TEST(QVI_Particle, RoutinesAttachedDuringAStepRunInThatStep)
{
    // An interaction may attach a routine to the particle it acts on while its
    // routines run.
    int attachedRuns = 0;
    // Adds routines to the very particle whose routines are being run, so ApplyRoutines must cope
    // with its collection growing while it walks it.
    class Attacher : public InnerParticleRoutine
    {
    public:
        explicit Attacher(int* runs) : m_runs(runs) {}
        bool Apply(float, QVI_Particle& particle) override
        {
            // The count goes from 1 to 21 in the middle of the walk. A walk that fixed its end
            // beforehand would miss the new ones, and one that relied on the old storage could
            // break when it grows.
            for (int i = 0; i < 20; ++i)
                particle.AddRoutine(Routine<CountingRoutine>(m_runs));
            return true;
        }

    private:
        int* m_runs;
    };
    QVI_Particle particle = ParticleAt(0, 0);
    particle.AddRoutine(Routine<Attacher>(&attachedRuns));
    EXPECT_TRUE(particle.ApplyRoutines(0.1f));
    EXPECT_EQ(attachedRuns, 20);
    EXPECT_EQ(particle.RoutineCount(), 21u);
}

TEST(IPR_Kinematic, MovesByVelocityAndHalfTheAccelerationThenSpeedsUp)
{
    QVI_Particle particle = ParticleAt(1, 2);
    particle.velocity = D3DXVECTOR3(4, -2, 0);
    particle.acceleration = D3DXVECTOR3(2, 0, -8);
    // The move uses the velocity from before the step: y goes from 2 by -2 x 0.5 to 1. Only then
    // does the velocity grow by acceleration x 0.5, which takes x from 4 to 5. The figures are
    // exact in binary, so the vectors can be compared for equality.
    IPR_Kinematic kinematic;
    EXPECT_TRUE(kinematic.Apply(0.5f, particle));
    // x: 1 + 4 x 0.5 + 2 x 0.25 / 2; z: -8 x 0.25 / 2.
    EXPECT_EQ(particle.position, D3DXVECTOR3(3.25f, 1.0f, -1.0f));
    EXPECT_EQ(particle.velocity, D3DXVECTOR3(5, -2, -4));
}

TEST(IPR_Increment, AddsItsAmountOverTheAgeAndThenNothing)
{
    // Size and opacity start at 1 and spin at 0. With 0.5 to add over an age of 1, age 0.5 adds
    // 0.25; by age 2 the rate alone would add 0.75 more, but only 0.25 is left. When the age falls
    // back to 0.125 and then reaches 0.5, the growth counts from 0.25, the highest age so far, so
    // 0.25 is added and not 0.375.
    const struct
    {
        const char* fault;
        int32_t channel;
        float startAge, amount, duration;
        std::vector<float> ages;
        std::vector<float> expected; // the channel after each age's step
    } cases[] = {
        {"overshoot adds only what is left of the budget, then nothing",
         QVI_Particle::kSize,
         0.0f,
         0.5f,
         1.0f,
         {0.5f, 2.0f, 3.0f},
         {1.25f, 1.5f, 1.5f}},
        {"a negative rate subtracts",
         QVI_Particle::kOpacity,
         0.0f,
         -0.5f,
         1.0f,
         {0.5f, 1.0f, 2.0f},
         {0.75f, 0.5f, 0.5f}},
        {"a zero duration adds it all at the first step after the start age",
         QVI_Particle::kSize,
         2.0f,
         0.75f,
         0.0f,
         {1.0f, 2.0f, 2.5f, 3.0f},
         {1.0f, 1.0f, 1.75f, 1.75f}},
        {"nothing before the start age",
         QVI_Particle::kSpin,
         1.0f,
         2.0f,
         2.0f,
         {0.5f, 1.0f, 2.0f},
         {0.0f, 0.0f, 1.0f}},
        {"an age that does not grow adds nothing",
         QVI_Particle::kSize,
         0.0f,
         1.0f,
         1.0f,
         {0.25f, 0.25f, 0.125f, 0.5f},
         {1.25f, 1.25f, 1.25f, 1.5f}},
        {"a zero amount changes nothing",
         QVI_Particle::kSize,
         0.0f,
         0.0f,
         1.0f,
         {0.5f, 1.0f},
         {1.0f, 1.0f}},
        {"a channel past the factors is not written",
         QVI_Particle::kValueCount,
         0.0f,
         1.0f,
         1.0f,
         {0.5f},
         {1.0f}},
    };
    for (const auto& c : cases)
    {
        // One routine serves all ages of a case, because it remembers between calls how far it has
        // got. Each case needs a new one.
        QN_SafePtr<InnerParticleRoutine> routine(
            new IPR_Increment(IPR_Increment::Over(c.channel, c.startAge, c.amount, c.duration)));
        QVI_Particle particle = ParticleAt(0, 0);
        // A channel past the end has no value to read, so value 1 is watched instead and must keep
        // its reset value of 1.
        const int32_t watched = c.channel < QVI_Particle::kValueCount ? c.channel : 1;
        for (size_t i = 0; i < c.ages.size(); ++i)
        {
            // The age is set by hand and the step length stays at 0.1: the expected values follow
            // from the ages alone.
            particle.Age() = c.ages[i];
            EXPECT_TRUE(routine->Apply(0.1f, particle)) << c.fault;
            EXPECT_FLOAT_EQ(particle.values[watched], c.expected[i]) << c.fault << ", step " << i;
        }
    }
}

TEST(IPR_Increment, AddressesTheFactorsAfterTheChannels)
{
    QVI_Particle particle = ParticleAt(0, 0);
    particle.Age() = 1.0f;
    // Channel numbers run on into the factors, so kChannelCount + 2 names the same value as
    // Factor(2). It starts at 1 and gains 0.5.
    IPR_Increment increment(QVI_Particle::kChannelCount + 2, 0.0f, 0.5f, 1.0f);
    increment.Apply(0.0f, particle);
    EXPECT_FLOAT_EQ(*particle.Factor(2), 1.5f);
}

TEST(IPR_IncrementM, MultipliesByTheStartValueTheRampAndThenTheEndValue)
{
    const struct
    {
        const char* fault;
        float start, end, startAge, endAge, age, expected;
    } cases[] = {
        {"equal ages: start value at the end age", 0.5f, 2.0f, 2.0f, 2.0f, 2.0f, 0.5f},
        {"equal ages: end value after it", 0.5f, 2.0f, 2.0f, 2.0f, 2.5f, 2.0f},
        {"equal ages: start value before it", 0.5f, 2.0f, 2.0f, 2.0f, 1.0f, 0.5f},
        {"halfway up the ramp", 1.0f, 3.0f, 1.0f, 3.0f, 2.0f, 2.0f},
        {"at the start age", 1.0f, 3.0f, 1.0f, 3.0f, 1.0f, 1.0f},
        {"at the end age", 1.0f, 3.0f, 1.0f, 3.0f, 3.0f, 3.0f},
        {"past the end age", 1.0f, 3.0f, 1.0f, 3.0f, 9.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        QVI_Particle particle = ParticleAt(0, 0);
        particle.Age() = c.age;
        *particle.Factor(3) = 2.0f;
        // The factor is set to 2 beforehand, so a routine that assigned its value instead of
        // multiplying would fail. Halfway up the ramp the multiplier is 1 + (3 - 1) x (2 - 1) / (3
        // - 1) = 2, giving 4. Equal start and end ages leave a ramp of no length, where the switch
        // to the end value comes only after that age.
        IPR_IncrementM ramp(3, c.start, c.end, c.startAge, c.endAge);
        EXPECT_TRUE(ramp.Apply(0.1f, particle)) << c.fault;
        EXPECT_FLOAT_EQ(*particle.Factor(3), 2.0f * c.expected) << c.fault;
    }
}

TEST(IPR_Harmonic, FollowsItsOwnClockWithoutAccumulatingAcrossSteps)
{
    QVI_Particle steady = ParticleAt(0, 0);
    // If the factor were carried over from step to step, it would read 0.5, 0.25 and 0.125 instead
    // of 0.5 each time.
    steady.AddRoutine(Routine<IPR_Harmonic>(1, 0.0f, 0.0f, 0.5f));
    for (int step = 0; step < 3; ++step)
    {
        steady.ApplyRoutines(0.25f);
        EXPECT_FLOAT_EQ(*steady.Factor(1), 0.5f) << "step " << step << ": cos 0 x 0.5 each time";
    }

    QVI_Particle waving = ParticleAt(0, 0);
    // The clock starts at the second argument, 1, and moves on before the cosine is taken, so the
    // first step of 0.5 already uses time 1.5. The third argument scales the time and the fourth
    // scales the result.
    waving.AddRoutine(Routine<IPR_Harmonic>(0, 1.0f, 2.0f, 3.0f));
    const float times[] = {1.5f, 2.0f, 2.5f};
    for (float time : times)
    {
        waving.ApplyRoutines(0.5f);
        EXPECT_NEAR(*waving.Factor(0), 3.0 * std::cos(2.0 * time), 1e-6) << "time " << time;
    }
}

TEST(IPR_Perlin, BuildsThreeOctavesAtHalfTheAmplitudeWithADrawnSeed)
{
    // Seeding twice with the same number lets the test see the draw that the constructor is about
    // to make.
    QuorrixSeedRandom(1234);
    const int draw = QuorrixRand();
    QuorrixSeedRandom(1234);
    IPR_Perlin perlin(0.75f, 3.0f);
    const PerlinNoiseParams& params = perlin.Params();
    EXPECT_EQ(params.persistence, 0.5);
    EXPECT_EQ(params.frequency, 0.75);
    EXPECT_EQ(params.amplitude, 1.5);
    EXPECT_EQ(params.octaves, 3);
    // The remainder is at most 32766, whose square plus 2 still fits in a 32-bit int.
    const int root = draw % 32767;
    EXPECT_EQ(params.seed, root * root + 2);
    EXPECT_EQ(perlin.Index(), 4);
}

TEST(IPR_Perlin, TheDrawOf32767SeedsAsZero)
{
    // The generator's state after which its next output is 32767: (state x 214013
    // + 2531011) has 0x7fff in bits 16 to 30.
    uint32_t state = 0;
    // Searches for a seed whose first draw is 32767, the one draw that leaves remainder 0 and so
    // gives seed 0 x 0 + 2 = 2. If none were found, state would stay 0 and the assertion below
    // would stop the test.
    for (uint32_t candidate = 0; candidate < 0x10000u * 4; ++candidate)
    {
        QuorrixSeedRandom(candidate);
        if (QuorrixRand() == 32767)
        {
            state = candidate;
            break;
        }
    }
    QuorrixSeedRandom(state);
    ASSERT_EQ(QuorrixRand(), 32767) << "precondition: a state that draws 32767";
    // The assertion used up the draw, so the generator is set back for the constructor to receive
    // 32767.
    QuorrixSeedRandom(state);
    IPR_Perlin perlin(1.0f, 1.0f);
    EXPECT_EQ(perlin.Params().seed, 2);
}

TEST(IPR_Perlin, MultipliesTheLastFactorAfreshEachStep)
{
    QuorrixSeedRandom(99);
    QN_SafePtr<InnerParticleRoutine> routine(new IPR_Perlin(1.3f, 2.0f));
    // The parameters are copied out because the seed is drawn inside the constructor; the test
    // needs the same seed to work out the expected noise.
    const PerlinNoiseParams params = static_cast<IPR_Perlin*>(routine.Get())->Params();
    QVI_Particle particle = ParticleAt(0, 0);
    particle.AddRoutine(routine);
    float time = 0.0f;
    for (int step = 0; step < 4; ++step)
    {
        particle.ApplyRoutines(0.375f);
        time += 0.375f;
        // Noise is taken at the total time so far, 0.375, 0.75, 1.125 and 1.5, with 0 as the
        // second coordinate. The factor must equal this step's value alone, not a product over the
        // steps.
        const double expected = PerlinNoise2D(params, time, 0.0) * params.amplitude;
        EXPECT_NEAR(*particle.Factor(4), expected, 1e-6) << "step " << step;
        EXPECT_FLOAT_EQ(*particle.Factor(0), 1.0f) << "other factors stay at 1";
    }
}

TEST(PRC_OR, AnswersTrueAtTheFirstTrueChildAndFalseWithoutChildren)
{
    QVI_Particle particle = ParticleAt(0, 0);
    PRC_OR empty;
    EXPECT_FALSE(empty.Test(0.1f, particle));

    int askedFalse = 0, askedTrue = 0, askedAfter = 0;
    PRC_OR either;
    either.Add(QN_SafePtr<RoutineCondition>(new FixedCondition(false, &askedFalse)));
    either.Add(QN_SafePtr<RoutineCondition>(new FixedCondition(true, &askedTrue)));
    // This child would answer true as well, so the overall answer cannot show whether it was
    // asked; only its counter can.
    either.Add(QN_SafePtr<RoutineCondition>(new FixedCondition(true, &askedAfter)));
    EXPECT_TRUE(either.Test(0.1f, particle));
    EXPECT_EQ(askedFalse, 1);
    EXPECT_EQ(askedTrue, 1);
    EXPECT_EQ(askedAfter, 0) << "children after the first true one are not asked";
}

TEST(PRC_CrossLine, TrueOnlyStrictlyOnTheNegativeSide)
{
    // 2x + y - 4 < 0.
    PRC_CrossLine line(2.0f, 1.0f, -4.0f);
    // At (0, 0) the sum is -4, so the line is crossed. The points (2, 0), (0, 4) and (1, 2) give
    // exactly 0 and lie on the line, which does not count, and (3, 3) gives 5.
    const struct
    {
        float x, y;
        bool crossed;
    } cases[] = {{0, 0, true}, {2, 0, false}, {0, 4, false}, {1, 2, false}, {3, 3, false}};
    for (const auto& c : cases)
    {
        QVI_Particle particle = ParticleAt(c.x, c.y);
        EXPECT_EQ(line.Test(0.0f, particle), c.crossed) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(PRC_CrossQuad, TrueOutsideTheQuadAndFalseInsideOrOnAnEdge)
{
    // The corners do not follow the outline: index 1 is bottom-left and index 2 is top-right,
    // diagonally opposite. Y grows downwards, so a point above the quad has a negative y.
    MediaQuad quad;
    quad.corners[0].value = D3DXVECTOR3(0, 0, 0);   // top-left
    quad.corners[1].value = D3DXVECTOR3(0, 10, 0);  // bottom-left
    quad.corners[2].value = D3DXVECTOR3(10, 0, 0);  // top-right
    quad.corners[3].value = D3DXVECTOR3(10, 10, 0); // bottom-right
    PRC_CrossQuad outside(quad);
    const struct
    {
        const char* where;
        float x, y;
        bool outside;
    } cases[] = {
        {"inside", 5, 5, false},          {"on the top edge", 5, 0, false},
        {"above", 5, -1, true},           {"right of it", 11, 5, true},
        {"below", 5, 11, true},           {"left of it", -1, 5, true},
        {"on the corner", 10, 10, false}, {"on the left edge", 0, 5, false},
    };
    for (const auto& c : cases)
    {
        QVI_Particle particle = ParticleAt(c.x, c.y);
        EXPECT_EQ(outside.Test(0.0f, particle), c.outside) << c.where;
    }
}

TEST(IPR_InteractionRoutine, PerformsTheActionWhenTheConditionHolds)
{
    int asked = 0;
    for (bool holds : {true, false})
    {
        IPR_InteractionRoutine routine;
        auto* action = new RecordingAction;
        // A false answer differs from the true that Apply gives when the condition fails, so the
        // result shows that the action's answer is passed on.
        action->answer = false;
        routine.SetCondition(new FixedCondition(holds, &asked));
        routine.SetAction(action);
        QVI_Particle particle = ParticleAt(0, 0);
        EXPECT_EQ(routine.Apply(0.1f, particle), !holds) << "condition " << holds;
        EXPECT_EQ(action->calls, holds ? 1 : 0) << "condition " << holds;
        if (holds)
            EXPECT_TRUE(action->otherWasEmpty) << "the action gets an empty other holder";
    }

    IPR_InteractionRoutine unset;
    QVI_Particle particle = ParticleAt(0, 0);
    EXPECT_TRUE(unset.Apply(0.1f, particle)) << "no condition, no action: the particle lives";
}

TEST(IPR_InteractionRoutine, PRA_DieEndsTheParticle)
{
    int asked = 0;
    auto* interaction = new IPR_InteractionRoutine;
    interaction->SetCondition(new FixedCondition(true, &asked));
    interaction->SetAction(new PRA_Die);
    QVI_ParticleList list;
    // The routine is attached through the list's own holder, and Update must turn the action's
    // verdict into removal of the entry, linking condition, action, routine and list in one step.
    list.Append(QVI_ParticleList::Holder(new QVI_Particle));
    (*list.begin())->AddRoutine(QN_SafePtr<InnerParticleRoutine>(interaction));
    list.Update(0.1f);
    EXPECT_TRUE(list.Empty());
}
