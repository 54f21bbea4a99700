#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/core/ParticleStorage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
// A list's particle as the systems make them: a lifetime, a motion and four fades.
void AddShortLife(QVI_ParticleList& list, float lifetime)
{
    QVI_ParticleList::Holder particle = list.NewParticle();
    particle->AddNewRoutine<IPR_ConstantAge>(lifetime);
    particle->AddNewRoutine<IPR_Kinematic>();
    for (int32_t channel : {QVI_Particle::kSize, QVI_Particle::kOpacity})
    {
        particle->AddNewRoutine<IPR_Increment>(IPR_Increment::Over(channel, 0.0f, 1.0f, 1.0f));
        particle->AddNewRoutine<IPR_Increment>(IPR_Increment::Over(channel, 0.5f, -1.0f, 1.0f));
    }
    list.Append(particle);
}

// Clears the routines of the particle it runs on, then still counts its own run: the step
// must keep it alive until it returns.
class SelfClearing : public InnerParticleRoutine
{
public:
    explicit SelfClearing(int* runs) : m_runs(runs) {}
    bool Apply(float, QVI_Particle& particle) override
    {
        particle.ClearRoutines();
        ++m_ownRuns;
        *m_runs = m_ownRuns;
        return true;
    }

private:
    int* m_runs;
    int m_ownRuns = 0;
};
} // namespace

TEST(ParticleStorage, DeadParticlesGiveTheirSlotsToTheNextBirths)
{
    QVI_ParticleList list;
    for (int i = 0; i < 500; ++i)
        AddShortLife(list, 1.0f);
    const ParticleStorage* storage = list.SharedStorage();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->LiveSlots(), 500 * 7) << "a slot for each particle and each routine";
    const size_t slabs = storage->SlabCount();
    // A show that runs for hours keeps dropping and making particles: its memory must stay
    // that of the most it ever held at once.
    for (int generation = 0; generation < 40; ++generation)
    {
        list.Update(2.0f);
        ASSERT_TRUE(list.Empty()) << "generation " << generation;
        EXPECT_EQ(storage->LiveSlots(), 0) << "generation " << generation;
        for (int i = 0; i < 500; ++i)
            AddShortLife(list, 1.0f);
    }
    EXPECT_EQ(storage->SlabCount(), slabs);
}

TEST(ParticleStorage, DeathsKeepTheOrderOfTheLiving)
{
    QVI_ParticleList list;
    for (uint32_t i = 0; i < 9; ++i)
    {
        AddShortLife(list, i % 3 == 1 ? 0.5f : 5.0f);
        (*std::prev(list.end()))->flags = i;
    }
    list.Update(1.0f);
    std::vector<uint32_t> names;
    for (const QVI_ParticleList::Holder& particle : list)
        names.push_back(particle->flags);
    EXPECT_EQ(names, (std::vector<uint32_t>{0, 2, 3, 5, 6, 8}));
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 6 * 7);
}

TEST(ParticleStorage, AParticleHeldElsewhereOutlivesItsList)
{
    QVI_ParticleList::Holder kept;
    {
        QVI_ParticleList list;
        AddShortLife(list, 10.0f);
        kept = *list.begin();
        kept->velocity = D3DXVECTOR3(2.0f, 0.0f, 0.0f);
    }
    // The list and its storage's other user are gone; the particle and its routines are
    // still there (AddressSanitizer reports a use after free otherwise).
    EXPECT_TRUE(kept->ApplyRoutines(0.5f));
    EXPECT_FLOAT_EQ(kept->position.x, 1.0f);
    EXPECT_EQ(kept->RoutineCount(), 6u);
    kept.Release();
}

TEST(ParticleStorage, BatchesShareTheStorageOfTheirList)
{
    QVI_ParticleList list;
    QVI_ParticleList born = list.Batch();
    AddShortLife(born, 1.0f);
    ASSERT_NE(list.SharedStorage(), nullptr);
    EXPECT_EQ(born.SharedStorage(), list.SharedStorage());
    list.TakeAtBack(born);
    EXPECT_TRUE(born.Empty());
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 7);
}

TEST(ParticleStorage, EachStepsBirthsComeInTheArrayTheLastBirthsCameIn)
{
    // A steady show makes about as many particles each step as die: the births' holder array
    // of one step is the room of the last, or every step would grow a new one.
    QVI_ParticleList list;
    const QVI_ParticleList::Holder* firstRoom = nullptr;
    for (int step = 0; step < 6; ++step)
    {
        QVI_ParticleList born = list.Batch();
        for (int i = 0; i < 40; ++i)
            AddShortLife(born, 0.5f);
        if (step == 0)
            firstRoom = &*born.begin();
        else
            EXPECT_EQ(&*born.begin(), firstRoom) << "step " << step;
        list.TakeAtBack(born);
        EXPECT_EQ(list.Size(), 40u) << "step " << step;
        list.Update(1.0f);
        EXPECT_TRUE(list.Empty()) << "step " << step;
    }
}

TEST(ParticleStorage, TakingBirthsInFrontKeepsTheirOrderAndTheArraysRoom)
{
    QVI_ParticleList list;
    AddShortLife(list, 5.0f);
    (*list.begin())->flags = 9;
    QVI_ParticleList born = list.Batch();
    for (uint32_t i = 0; i < 3; ++i)
    {
        AddShortLife(born, 5.0f);
        (*std::prev(born.end()))->flags = i;
    }
    const QVI_ParticleList::Holder* room = &*born.begin();
    list.TakeAtFront(born);
    std::vector<uint32_t> names;
    for (const QVI_ParticleList::Holder& particle : list)
        names.push_back(particle->flags);
    EXPECT_EQ(names, (std::vector<uint32_t>{0, 1, 2, 9}));
    QVI_ParticleList next = list.Batch();
    AddShortLife(next, 5.0f);
    EXPECT_EQ(&*next.begin(), room);
}

TEST(ParticleStorage, ANoiseRoutinesParametersLiveBesideItsParticleAndStayShared)
{
    QVI_ParticleList list;
    QVI_ParticleList::Holder particle = list.NewParticle();
    QN_SafePtr<PerlinNoiseParams> block = particle->NewShared<PerlinNoiseParams>();
    const PerlinNoiseParams* made = block.Get();
    IPR_Perlin& noise = particle->AddNewRoutine<IPR_Perlin>(0.75f, 3.0f, block);
    EXPECT_EQ(&noise.Params(), made) << "the routine shares the block it was given";
    EXPECT_EQ(noise.Params().frequency, 0.75);
    EXPECT_EQ(noise.Params().amplitude, 1.5);
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 3) << "particle, routine and parameters";
    block.Release();
    particle->ClearRoutines();
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 1) << "the parameters go with the routine";
    // A record made outside any list keeps its parameters on the heap.
    QVI_Particle loose;
    IPR_Perlin& looseNoise =
        loose.AddNewRoutine<IPR_Perlin>(1.0f, 1.0f, loose.NewShared<PerlinNoiseParams>());
    EXPECT_EQ(looseNoise.Params().octaves, 3);
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 1);
}

TEST(ParticleStorage, ACopiedRecordMakesItsRoutinesOnTheHeap)
{
    QVI_Particle copy;
    {
        QVI_ParticleList list;
        AddShortLife(list, 10.0f);
        copy = **list.begin();
        copy.ClearRoutines();
    }
    // The copy may outlive the storage of the particle it was copied from, which is gone
    // here: a routine added now must not be made there.
    copy.AddNewRoutine<IPR_Kinematic>();
    copy.velocity = D3DXVECTOR3(0.0f, 4.0f, 0.0f);
    EXPECT_TRUE(copy.ApplyRoutines(0.25f));
    EXPECT_FLOAT_EQ(copy.position.y, 1.0f);
}

TEST(QVI_Particle, ClearingItsRoutinesWhileTheyRunKeepsTheRunningOneAlive)
{
    int runs = 0;
    int laterRuns = 0;
    class Counting : public InnerParticleRoutine
    {
    public:
        explicit Counting(int* runs) : m_runs(runs) {}
        bool Apply(float, QVI_Particle&) override
        {
            ++*m_runs;
            return true;
        }

    private:
        int* m_runs;
    };
    QVI_ParticleList list;
    QVI_ParticleList::Holder particle = list.NewParticle();
    particle->AddNewRoutine<SelfClearing>(&runs);
    particle->AddNewRoutine<Counting>(&laterRuns);
    EXPECT_TRUE(particle->ApplyRoutines(0.1f));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(laterRuns, 0) << "the cleared routines do not run on";
    EXPECT_EQ(particle->RoutineCount(), 0u);
    EXPECT_EQ(list.SharedStorage()->LiveSlots(), 1) << "only the particle is left";
}
