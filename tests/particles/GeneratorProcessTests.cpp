// The generator particles and their processes: lives and deaths, fades, steady changes,
// Brownian wandering, copies, the per-second rates and the particle lists' records.
#include "document/maths/Random.h"
#include "particles/core/ParticleStorage.h"
#include "particles/generators/GeneratorParticle.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/RateCounters.h"
#include "tests/document/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using timing_test::Bytes;
using timing_test::Reader;

namespace
{
// Counts its steps and its living instances, and answers as told.
class RecordingProcess : public PProcess
{
public:
    // Lives outside the processes, so the counts survive when the processes are deleted, and
    // clones add to the same counts as their source.
    struct Tally
    {
        int steps = 0;
        int alive = 0;
    };

    RecordingProcess(Tally* tally, bool answer) : m_tally(tally), m_answer(answer)
    {
        ++m_tally->alive;
    }
    // Written out because the implicit copy would not raise the living count, while the destructor
    // lowers it for copies too; the count would then go wrong after the first clone.
    RecordingProcess(const RecordingProcess& other) : PProcess(), m_tally(other.m_tally)
    {
        m_answer = other.m_answer;
        ++m_tally->alive;
    }
    ~RecordingProcess() override { --m_tally->alive; }

    bool Process(float, QN_Particle&) override
    {
        ++m_tally->steps;
        return m_answer;
    }
    std::unique_ptr<PProcess> Clone() const override
    {
        return std::make_unique<RecordingProcess>(*this);
    }

private:
    // Not owned, and the destructor writes through it. A tally must therefore be declared before
    // the particles or lists that hold the process, so that it is destroyed after them.
    Tally* m_tally;
    bool m_answer;
};

// How many steps of dt a lone particle with the process survives before it is removed.
int StepsSurvived(std::unique_ptr<PProcess> process, float dt)
{
    // The list is needed because removal happens in RunParticleProcesses, not in the particle. The
    // result counts the steps after which the particle was still there: removal in the first step
    // gives 0, and -1 means that it outlived all 100 steps.
    QN_ParticleList list(1);
    list.front().AddProcess(std::move(process));
    for (int step = 0; step < 100; ++step)
    {
        RunParticleProcesses(list, dt);
        if (list.empty())
            return step;
    }
    return -1;
}

// A Brownian context over the region (0, 0) - (100, 100), the motion scale 1, change period and
// steer time as given (seconds).
struct BrownianFixture
{
    // The wanted value is passed as the second argument of each mapping, with 0 as the first, so
    // the members yield the given seconds without a raw value being set.
    BrownianFixture(float changePeriod, float steerTime)
    {
        region.SetCentred(100.0f, 100.0f, D3DXVECTOR3(50.0f, 50.0f, 0.0f));
        scale.SetMapping(0.0f, 1.0f);
        period.SetMapping(0.0f, changePeriod);
        steer.SetMapping(0.0f, steerTime);
        // The context points at this fixture's own members. A copied fixture would still point at
        // the original's, and the fixture has to outlive the processes built on its context.
        context = {&region, &scale, &period, &steer};
    }

    MediaQuad region;
    UINTSclaleTo<float> scale, period, steer;
    BrownianContext context;
};

// A process bigger than any slot of the store.
class OversizedProcess : public PProcess
{
public:
    bool Process(float, QN_Particle&) override { return m_payload[0] == 0; }
    std::unique_ptr<PProcess> Clone() const override
    {
        return std::make_unique<OversizedProcess>(*this);
    }

private:
    // One byte over the largest slot, and the virtual table pointer comes on top. It is zeroed, so
    // Process finds 0 in the first byte and keeps the particle alive.
    char m_payload[ParticleStorage::kMaxSlotBytes + 1] = {};
};

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}
} // namespace

TEST(GeneratorParticle, StartsAtItsPointWithUnitFactors)
{
    const QN_Particle particle(1.0f, 2.0f, 3.0f);
    ExpectVector(particle.previous, D3DXVECTOR3(1, 2, 3), "previous position");
    // One starting value for each attribute index. The loop runs to kAttributeCount, so an
    // attribute added to the particle needs an entry here too, or the loop reads past the end of
    // this array.
    const float expected[] = {0, 1, 1, 0, 0, 1, 1, 1, 1, 1};
    for (int i = 0; i < QN_Particle::kAttributeCount; ++i)
        EXPECT_EQ(particle.attributes[i], expected[i]) << "attribute " << i;
}

TEST(GeneratorParticle, LifeAndAgeLimitsRemoveAtTheStepThatReachesThem)
{
    const struct
    {
        const char* what;
        // A maker function in place of a finished process, because a unique_ptr cannot be copied
        // or moved out of a const table. It is called once for its case, and StepsSurvived takes
        // over the result.
        std::unique_ptr<PProcess> (*make)();
        float dt;
        int survived;
    } cases[] = {
        // Age 2.0 is not below 2: removed at the fourth step.
        {"age limit 2 in 0.5 s steps",
         [] { return std::unique_ptr<PProcess>(new PAgeConst(2.0f)); }, 0.5f, 3},
        // Life 0.5, then 1.0: removed at the second step.
        {"life rate 0.5 in 1 s steps",
         [] { return std::unique_ptr<PProcess>(new PLifeConst(0.5f)); }, 1.0f, 1},
        {"an age limit of 0", [] { return std::unique_ptr<PProcess>(new PAgeConst(0.0f)); }, 0.1f,
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepsSurvived(c.make(), c.dt), c.survived) << c.what;
}

// The fade spreads -1 over ages 0 to 4, so alpha is 1 - age / 4 however the time is cut up. In the
// uneven case the age goes from 3.6 to 4.5: just the 0.4 s inside the window count, which removes
// the last 0.1. Using the whole step would take alpha below 0.
TEST(GeneratorParticle, AFadeAddsItsWholeAmountLinearlyWhateverTheSteps)
{
    // Steps chosen so that age 1 is reached exactly where it is listed.
    const struct
    {
        const char* what;
        std::vector<float> steps;
    } cases[] = {
        {"quarter seconds",
         {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f,
          0.25f, 0.25f, 0.25f, 0.25f}},
        {"uneven steps", {0.125f, 0.875f, 0.3f, 1.7f, 0.6f, 0.9f, 0.2f}},
        {"one step to age 1, then past the end", {1.0f, 5.0f}},
        {"a jump over the whole window", {1.0f, 3.0f, 0.0f, 2.0f}},
    };
    for (const auto& c : cases)
    {
        QN_Particle particle;
        // Added before the fade, which reads the age this process advances. The limit of 100 is
        // far beyond the listed steps, so the particle outlives them.
        particle.AddProcess(std::make_unique<PAgeConst>(100.0f));
        particle.AddProcess(std::make_unique<PFade>(QN_Particle::kAlpha, 0.0f, 4.0f, -1.0f));
        for (float step : c.steps)
        {
            ASSERT_TRUE(particle.RunProcesses(step)) << c.what;
            const float age = particle.attributes[QN_Particle::kAge];
            const float alpha = particle.attributes[QN_Particle::kAlpha];
            if (age == 1.0f)
                EXPECT_FLOAT_EQ(alpha, 0.75f) << c.what;
            // Compared exactly from the end of the window on: rounding left over from many small
            // parts must not keep a particle faintly visible.
            if (age >= 4.0f)
                EXPECT_EQ(alpha, 0.0f) << c.what << " at age " << age;
            else
                EXPECT_NEAR(alpha, 1.0f - age / 4.0f, 1e-5f) << c.what << " at age " << age;
        }
    }
}

// The window starts and ends at age 2. The first step reaches 1.5 and changes nothing, the second
// reaches 2.5 and adds the full 3 to the scale of 1, and the third starts past the window and adds
// nothing more.
TEST(GeneratorParticle, AFadeWithoutAWindowAddsItsAmountAtTheFirstStepFromItsAge)
{
    QN_Particle particle;
    particle.AddProcess(std::make_unique<PAgeConst>(100.0f));
    particle.AddProcess(std::make_unique<PFade>(QN_Particle::kScale, 2.0f, 2.0f, 3.0f));
    particle.RunProcesses(1.5f);
    EXPECT_EQ(particle.attributes[QN_Particle::kScale], 1.0f) << "before the start age";
    particle.RunProcesses(1.0f);
    EXPECT_EQ(particle.attributes[QN_Particle::kScale], 4.0f) << "the whole amount, no 0 / 0";
    particle.RunProcesses(1.0f);
    EXPECT_EQ(particle.attributes[QN_Particle::kScale], 4.0f) << "only once";
}

TEST(GeneratorParticle, ASteadyChangeRunsOnlyStrictlyInsideItsLifeWindow)
{
    const struct
    {
        // Nothing here advances the life fraction, so it stays at the value set and each case
        // tests one point of the window from 0.2 to 0.8. Inside, 2 a second for 0.25 s adds 0.5.
        // Both ends are excluded, so 0.2 and 0.8 leave the scale at 1.
        float life;
        float expectedScale;
    } cases[] = {{0.2f, 1.0f}, {0.5f, 1.5f}, {0.8f, 1.0f}, {0.1f, 1.0f}};
    for (const auto& c : cases)
    {
        QN_Particle particle;
        particle.attributes[QN_Particle::kLifeFraction] = c.life;
        particle.AddProcess(std::make_unique<PSteady>(QN_Particle::kScale, 0.2f, 0.8f, 2.0f));
        particle.RunProcesses(0.25f);
        EXPECT_FLOAT_EQ(particle.attributes[QN_Particle::kScale], c.expectedScale)
            << "life " << c.life;
    }
}

TEST(GeneratorParticle, AProcessWithAWrongAttributeIndexChangesNothing)
{
    QN_Particle particle;
    // Age and life are placed inside the windows of the fade and the steady change below.
    // Otherwise those two would do nothing anyway and the test would not reach the index check.
    // The indices tried are one past the end, -1 and 99; writing through them would damage memory
    // beside the array.
    particle.attributes[QN_Particle::kAge] = 1.0f;
    particle.attributes[QN_Particle::kLifeFraction] = 0.5f;
    particle.AddProcess(std::make_unique<PFade>(QN_Particle::kAttributeCount, 0.0f, 2.0f, 1.0f));
    particle.AddProcess(std::make_unique<PSteady>(-1, 0.0f, 1.0f, 1.0f));
    particle.AddProcess(std::make_unique<PTwinkle>(99, 1.0f, 2.0f, 0.0f));
    const QN_Particle before = particle;
    EXPECT_TRUE(particle.RunProcesses(1.0f));
    for (int i = 0; i < QN_Particle::kAttributeCount; ++i)
        EXPECT_EQ(particle.attributes[i], before.attributes[i]) << "attribute " << i;
}

// The dying particle reports death in its first process, yet its second still runs: two steps
// there and one in the living particle make 3. Stopping at the first false would give 2.
TEST(GeneratorParticle, EveryProcessRunsAfterOneReportsDeath)
{
    RecordingProcess::Tally tally;
    QN_ParticleList list(3);
    auto dying = list.begin();
    dying->AddProcess(std::make_unique<RecordingProcess>(&tally, false));
    dying->AddProcess(std::make_unique<RecordingProcess>(&tally, true));
    dying->AddProcess(std::make_unique<PSpin>(1.0f));
    auto living = std::next(dying);
    living->AddProcess(std::make_unique<RecordingProcess>(&tally, true));
    // Marks the survivor, so that the check below can tell which particle was removed.
    living->position.x = 7.0f;
    // The third particle has no process and lives for ever.

    RunParticleProcesses(list, 0.5f);
    EXPECT_EQ(tally.steps, 3);
    EXPECT_EQ(tally.alive, 1) << "the dead particle's processes are deleted with it";
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().position.x, 7.0f);
    EXPECT_TRUE(list.back().processes.empty());
}

// The dead particle's record goes from the list to the dead and back without changing its address,
// which is how the test recognises it. Its processes are deleted at once, while its other fields
// are reset when it is born again.
TEST(GeneratorParticle, TheDeadKeptForBirthsAreBornAsNewParticlesInTheirOrder)
{
    RecordingProcess::Tally tally;
    QN_ParticleList list;
    QN_ParticleList dead;
    QN_Particle& first = AppendParticle(list, dead, 1.0f, 2.0f, 3.0f);
    first.AddProcess(std::make_unique<RecordingProcess>(&tally, false));
    // Everything a drawing reads, changed as processes change it.
    first.position = D3DXVECTOR3(9.0f, 9.0f, 9.0f);
    // 0.5 differs from the starting value of each attribute, 0 or 1, so an attribute that was not
    // reset would show.
    for (float& attribute : first.attributes)
        attribute = 0.5f;
    QN_Particle& second = AppendParticle(list, dead, 4.0f, 5.0f, 6.0f);
    second.AddProcess(std::make_unique<RecordingProcess>(&tally, true));

    RunParticleProcesses(list, 0.5f, dead);
    EXPECT_EQ(tally.alive, 1) << "the dead particle's processes are deleted at its death";
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(&list.front(), &second);
    ASSERT_EQ(dead.size(), 1u);

    QN_Particle& born = AppendParticle(list, dead, 7.0f, 8.0f, 0.0f);
    EXPECT_EQ(&born, &first) << "the dead particle's record serves the birth";
    EXPECT_TRUE(dead.empty());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(&list.back(), &born) << "births come after the living";
    const QN_Particle fresh(7.0f, 8.0f, 0.0f);
    EXPECT_EQ(born.position, fresh.position);
    EXPECT_EQ(born.previous, fresh.previous);
    for (int i = 0; i < QN_Particle::kAttributeCount; ++i)
        EXPECT_EQ(born.attributes[i], fresh.attributes[i]) << "attribute " << i;
    EXPECT_TRUE(born.processes.empty());
}

TEST(GeneratorParticle, TheProcessesOfTheDeadGiveTheirMemoryToTheNextBirths)
{
    RecordingProcess::Tally tally;
    const ParticleStorage& store = PProcess::Storage();
    // The store is shared by the processes of the whole program, so other tests may have left
    // slots in use. The checks compare with this starting count and not with 0.
    const int64_t liveAtStart = store.LiveSlots();
    QN_ParticleList list;
    QN_ParticleList dead;
    // These addresses outlive the processes they belonged to. They may be compared further down
    // but no longer followed.
    std::vector<const PProcess*> firstBorn;
    for (int i = 0; i < 300; ++i)
    {
        QN_Particle& particle = AppendParticle(list, dead, 0.0f, 0.0f, 0.0f);
        particle.AddProcess(std::make_unique<RecordingProcess>(&tally, false));
        particle.AddProcess(std::make_unique<PKinetic>(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3()));
        for (const auto& process : particle.processes)
            firstBorn.push_back(process.get());
    }
    // 300 particles with two processes each take 600 slots.
    EXPECT_EQ(store.LiveSlots(), liveAtStart + 600);
    const size_t slabs = store.SlabCount();
    // An hour-long show births and drops particles without end: its memory must stay that of
    // the most it ever held at once.
    for (int generation = 0; generation < 40; ++generation)
    {
        // The recording process answers false, so one step kills the whole generation and returns
        // its slots before the next 300 particles are born. Live slots and slabs are both checked:
        // slots could be returned and still not be used again, which would show as more slabs.
        RunParticleProcesses(list, 0.1f, dead);
        ASSERT_TRUE(list.empty());
        EXPECT_EQ(store.LiveSlots(), liveAtStart) << "generation " << generation;
        for (int i = 0; i < 300; ++i)
        {
            QN_Particle& particle = AppendParticle(list, dead, 0.0f, 0.0f, 0.0f);
            particle.AddProcess(std::make_unique<RecordingProcess>(&tally, false));
            particle.AddProcess(std::make_unique<PKinetic>(D3DXVECTOR3(), D3DXVECTOR3()));
        }
    }
    EXPECT_EQ(store.SlabCount(), slabs);
    RunParticleProcesses(list, 0.1f, dead);
    const auto reborn = std::make_unique<PKinetic>(D3DXVECTOR3(), D3DXVECTOR3());
    EXPECT_NE(std::find(firstBorn.begin(), firstBorn.end(), reborn.get()), firstBorn.end())
        << "a new process of a size already made takes the slot of a dead one";
    EXPECT_EQ(tally.alive, 0);
}

// Creation, cloning and deletion must agree on where such a process lives. After ClearProcesses
// the count is still unchanged: a heap object that was deleted as if it had a slot would lower it.
TEST(GeneratorParticle, AProcessTooBigForASlotLivesOnTheHeap)
{
    const ParticleStorage& store = PProcess::Storage();
    const int64_t liveAtStart = store.LiveSlots();
    QN_Particle particle;
    particle.AddProcess(std::make_unique<OversizedProcess>());
    const QN_Particle copy(particle);
    EXPECT_EQ(store.LiveSlots(), liveAtStart) << "neither the process nor its clone in a slot";
    EXPECT_TRUE(particle.RunProcesses(0.1f));
    particle.ClearProcesses();
    EXPECT_EQ(store.LiveSlots(), liveAtStart);
}

// The particle owns its processes through unique_ptr, so a copy has to ask each one for a clone.
// Deleting the copy brings the living from 6 back to 3, and the source still runs its own three.
// Shared pointers to the same objects would be deleted twice.
TEST(GeneratorParticle, ACopyClonesEveryProcessAndLeavesTheSourcesAlone)
{
    RecordingProcess::Tally tally;
    auto source = std::make_unique<QN_Particle>(1.0f, 2.0f, 3.0f);
    for (int i = 0; i < 3; ++i)
        source->AddProcess(std::make_unique<RecordingProcess>(&tally, true));
    source->attributes[QN_Particle::kAngle] = 0.5f;

    auto copy = std::make_unique<QN_Particle>(*source);
    EXPECT_EQ(tally.alive, 6) << "three new process objects";
    ASSERT_EQ(copy->processes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(copy->processes[i].get(), source->processes[i].get());
    EXPECT_EQ(copy->attributes[QN_Particle::kAngle], 0.5f);

    copy.reset();
    EXPECT_EQ(tally.alive, 3);
    EXPECT_TRUE(source->RunProcesses(0.1f));
    EXPECT_EQ(tally.steps, 3);
    source->ClearProcesses();
    EXPECT_EQ(tally.alive, 0);
}

// The two half-second steps tell the exact formula from simpler ones. The y moves are 4 x 0.25 / 2
// = 0.5, then 2 x 0.5 + 0.5 = 1.5, together 2. Moving with the old velocity alone would give 1,
// with the new one alone 3.
TEST(GeneratorParticle, KineticAndSpinMoveAndTurn)
{
    QN_Particle particle;
    particle.AddProcess(
        std::make_unique<PKinetic>(D3DXVECTOR3(10.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 4.0f, 0.0f)));
    particle.AddProcess(std::make_unique<PSpin>(2.0f));
    particle.RunProcesses(0.5f);
    particle.RunProcesses(0.5f);
    // x = 10 t, y = 4 t^2 / 2 at t = 1.
    ExpectVector(particle.position, D3DXVECTOR3(10.0f, 2.0f, 0.0f), "position after 1 s");
    EXPECT_FLOAT_EQ(particle.attributes[QN_Particle::kAngle], 2.0f);
}

TEST(BrownianProcess, DrawsItsVelocityYFirstThenXAndItsChangeTimer)
{
    QuorrixSeedRandom(41);
    // Draws the three numbers the constructor will use, then the same seed is set again so that
    // the process gets them too. The declarators are evaluated from left to right, so the names
    // match the order of the draws. The velocity maps 0 to 1 onto -100 to 100, and the timer onto
    // 1 to 5 s.
    const float first = QuorrixRandUnit(), second = QuorrixRandUnit(), third = QuorrixRandUnit();
    QuorrixSeedRandom(41);
    BrownianFixture fixture(1.0f, 0.5f);
    const PBrownian process(&fixture.context);
    ExpectVector(process.Velocity(), D3DXVECTOR3(second * 200 - 100, first * 200 - 100, 0),
                 "velocity");
    EXPECT_FLOAT_EQ(process.ChangeTimer(), third * 4 + 1);
    EXPECT_TRUE(process.Inside());
}

// The steps add up to 0.66 s, less than the 1 s that the first change timer lasts at least. No
// random change of direction can therefore come between, and the accelerations seen here are due
// to the steering alone.
TEST(BrownianProcess, TurnsHomeAtOnceOutsideAndKeepsSteeringUntilBackInside)
{
    QuorrixSeedRandom(7);
    BrownianFixture fixture(1000.0f, 0.5f); // a change period no step reaches
    PBrownian process(&fixture.context);
    QN_Particle particle(200.0f, 50.0f, 0.0f); // right of the region, level with its centre
    const D3DXVECTOR3 startVelocity = process.Velocity();

    process.Process(0.1f, particle);
    // Home is straight to the left, at speed 100, reached after the steer time.
    const D3DXVECTOR3 towardsHome = (D3DXVECTOR3(-100, 0, 0) - startVelocity) / 0.5f;
    ExpectVector(process.Acceleration(), towardsHome, "steering home");
    EXPECT_FALSE(process.Inside());
    EXPECT_NEAR(process.SteerTimeLeft(), 0.4f, 1e-6f);

    process.Process(0.1f, particle);
    ExpectVector(process.Acceleration(), towardsHome, "still outside: the same steering");
    EXPECT_NEAR(process.SteerTimeLeft(), 0.3f, 1e-6f) << "not started again";

    // The steering runs out while still outside: with no acceleration left it steers again.
    particle.position = D3DXVECTOR3(1000.0f, 50.0f, 0.0f);
    process.Process(0.35f, particle);
    ExpectVector(process.Acceleration(), D3DXVECTOR3(0, 0, 0), "steering over");
    particle.position = D3DXVECTOR3(1000.0f, 50.0f, 0.0f);
    process.Process(0.1f, particle);
    // Works back to the velocity before the step. The process chose its acceleration from that
    // velocity and then added 0.1 s of it, so the new velocity cannot be put into the formula
    // directly.
    const D3DXVECTOR3 velocity = process.Velocity() - process.Acceleration() * 0.1f;
    ExpectVector(process.Acceleration(), (D3DXVECTOR3(-100, 0, 0) - velocity) / 0.5f,
                 "steering home again");

    particle.position = D3DXVECTOR3(50.0f, 50.0f, 0.0f);
    // A step this short cannot carry the particle from the centre out of the region.
    process.Process(0.01f, particle);
    EXPECT_TRUE(process.Inside());
}

TEST(BrownianProcess, ChangesDirectionWithinHalfToOneAndAHalfPeriods)
{
    // Change period raw 0 of the Brownian sprites: 0.25 s.
    BrownianFixture fixture(0.25f, 0.02f);
    QuorrixSeedRandom(3);
    PBrownian process(&fixture.context);
    QN_Particle particle(50.0f, 50.0f, 0.0f);
    process.Process(6.0f, particle); // past the first timer of 1 to 5 s
    for (int i = 0; i < 50; ++i)
    {
        // With a period of 0.25 s the new timer lies between 0.5 and 1.5 times that, from 0.125 to
        // 0.375 s. The step below is just longer than the timer, so each pass makes it run out and
        // draw another.
        const float timer = process.ChangeTimer();
        EXPECT_GE(timer, 0.125f);
        EXPECT_LE(timer, 0.375f);
        // Back to the centre, because outside the region the process would steer home and not
        // follow its timer.
        particle.position = D3DXVECTOR3(50.0f, 50.0f, 0.0f);
        process.Process(timer + 0.001f, particle);
    }
}

// The particle starts inside and its first timer lasts at least 1 s, so there is no acceleration
// in this step. The move is plain velocity times 0.1 s times the scale of 0.5, while the stored
// velocity itself is not scaled.
TEST(BrownianProcess, MovesByTheMotionScale)
{
    BrownianFixture fixture(1000.0f, 0.5f);
    fixture.scale.SetMapping(0.0f, 0.5f);
    PBrownian process(&fixture.context);
    QN_Particle particle(50.0f, 50.0f, 0.0f);
    const D3DXVECTOR3 velocity = process.Velocity();
    process.Process(0.1f, particle);
    ExpectVector(particle.position, D3DXVECTOR3(50, 50, 0) + velocity * 0.1f * 0.5f,
                 "half the distance");
}

// At 32 a second one frame of 1/64 s owes half a particle. Take returns 0 and leaves lastTime
// where it was, so the next frame owes a whole one. If empty frames moved the clock too, a rate
// below the frame rate would produce nothing at all.
TEST(RateCounter, EmitsWholeParticlesAndDropsTheRest)
{
    PerSecondCounter counter(32);
    std::vector<int> births;
    for (int frame = 1; frame <= 8; ++frame)
        births.push_back(counter.Take(frame / 64.0f));
    EXPECT_EQ(births, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1})) << "every second frame";

    PerSecondCounter none(0);
    int total = 0;
    for (int frame = 1; frame <= 600; ++frame)
        total += none.Take(frame / 60.0f);
    EXPECT_EQ(total, 0) << "rate 0";
}

// The negative span emits nothing but still moves lastTime to 2. Half a second later 10 x 0.5 = 5
// are due. Had lastTime stayed at 5, the counter would be silent until the clock passed it again.
TEST(RateCounter, ABackwardClockRestartsFromItsTimeWithoutEmitting)
{
    PerSecondCounter counter(10);
    counter.lastTime = 5.0f;
    EXPECT_EQ(counter.Take(2.0f), 0);
    EXPECT_EQ(counter.lastTime, 2.0f);
    EXPECT_EQ(counter.Take(2.5f), 5);
}

TEST(RateCounter, OneUpdateBirthsNoMoreThanABatchDraws)
{
    PerSecondCounter counter(0xFFFFFFFFu);
    EXPECT_EQ(counter.Take(0.2f), kMaxBirthsPerUpdate);
    // The random counter is not seeded here, so just the range is checked, over twenty takes. A
    // count that wrapped round would show as a negative number.
    PerSecondCounterRnd random(0xFFFFFFFFu);
    for (int i = 0; i < 20; ++i)
    {
        const int births = random.Take(0.2f * (i + 1));
        EXPECT_GE(births, 0);
        EXPECT_LE(births, kMaxBirthsPerUpdate);
    }
}

// The seed is set twice, so that the test sees the same number Take will draw. The modulus is
// twice the due count plus one, 2 x 3 + 1 = 7, which makes the average the due count itself.
TEST(RateCounter, TheRandomCounterDrawsUpToTwiceTheDueCount)
{
    PerSecondCounterRnd counter(30);
    QuorrixSeedRandom(11);
    const int draw = QuorrixRand();
    QuorrixSeedRandom(11);
    // 30 x 0.1 = 3 due: uniform from 0 to 6.
    EXPECT_EQ(counter.Take(0.1f), draw % 7);
    EXPECT_EQ(counter.lastTime, 0.1f);

    counter.lastTime = 1.0f;
    EXPECT_EQ(counter.Take(0.5f), 0) << "a clock that went backwards";
    EXPECT_EQ(counter.lastTime, 0.5f);
}

TEST(RateCounter, TheRandomCounterHeldAsAPlainOneStillDraws)
{
    // 30 x 0.1 = 3 due: uniform from 0 to 6, by one draw, whichever class the caller holds.
    for (unsigned int seed = 1; seed <= 8; ++seed)
    {
        PerSecondCounterRnd random(30);
        // The call goes through the base class, so it must still reach the random version. The
        // plain one would return 3 without drawing.
        PerSecondCounter& held = random;
        QuorrixSeedRandom(seed);
        const int draw = QuorrixRand();
        const int next = QuorrixRand();
        QuorrixSeedRandom(seed);
        EXPECT_EQ(held.Take(0.1f), draw % 7) << "seed " << seed;
        // The next number must be the second of the sequence. This shows a single draw even for
        // seeds where the remainder happens to be 3, the plain count.
        EXPECT_EQ(QuorrixRand(), next) << "seed " << seed << ": one draw a take";
    }
}

// The record is a 4-byte count and three 4-byte floats for each particle. The process and the
// alpha of 0.25 given to the first particle are not written, so it comes back with alpha 1 and no
// processes.
TEST(ParticleListRecord, PositionsAreAppendedToTheList)
{
    QN_ParticleList written;
    written.emplace_back(1.0f, 2.0f, 3.0f);
    written.emplace_back(-4.0f, 5.5f, 0.0f);
    written.front().AddProcess(std::make_unique<PSpin>(1.0f));
    written.front().attributes[QN_Particle::kAlpha] = 0.25f;
    QN_IOF_W stream;
    OutArchive out(&stream);
    WriteParticleList(out, written);
    EXPECT_EQ(stream.Bytes().size(), 4u + 2 * 12) << "positions only";

    ResourceBuffer buffer(stream.Bytes().data(), stream.Bytes().size());
    QN_IOF_R in(&buffer);
    InArchive archive(&in);
    // Starts with one particle, so that appending can be told from replacing. The first particle
    // read is then the second in the list.
    QN_ParticleList read(1);
    ASSERT_TRUE(ReadParticleList(archive, read));
    ASSERT_EQ(read.size(), 3u) << "the list is not cleared first";
    const QN_Particle& second = *std::next(read.begin());
    ExpectVector(second.position, D3DXVECTOR3(1, 2, 3), "first read position");
    ExpectVector(second.previous, D3DXVECTOR3(0, 0, 0), "previous position stays");
    EXPECT_EQ(second.attributes[QN_Particle::kAlpha], 1.0f);
    EXPECT_TRUE(second.processes.empty());
    ExpectVector(read.back().position, D3DXVECTOR3(-4, 5.5f, 0), "second read position");
}

// The count has to be checked against the bytes that remain before particles are made: 2^31 - 1
// positions would need about 26 GB. In the last case the first position is complete, yet it must
// not be appended either, so a failed read leaves the list as it was.
TEST(ParticleListRecord, ACountTheRecordCannotHoldFailsBeforeAnythingIsMade)
{
    const struct
    {
        const char* fault;
        Bytes bytes;
    } cases[] = {
        {"a count of 2^31 - 1 with one position", Bytes().I32(0x7FFFFFFF).F32(1).F32(2).F32(3)},
        {"a negative count", Bytes().I32(-1)},
        {"a position cut short", Bytes().I32(1).F32(1).F32(2)},
        {"the second position cut short", Bytes().I32(2).F32(1).F32(2).F32(3).F32(4)},
    };
    for (const auto& c : cases)
    {
        Reader reader(c.bytes);
        QN_ParticleList list(1);
        EXPECT_FALSE(ReadParticleList(reader.archive, list)) << c.fault;
        EXPECT_EQ(list.size(), 1u) << c.fault << ": nothing appended";
        EXPECT_TRUE(reader.archive.Failed()) << c.fault;
    }
}
