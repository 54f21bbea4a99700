/*
 * Checks how QVI_ParticleList stores, prunes and pairs its particles. The tests build a list of
 * particles that carry a number in flags, run list operations on it, and mostly compare the
 * numbers read back in list order. The pair tests use a fixture that installs a recording action
 * for the whole list class, because Collide tells which pairs it found by calling that action.
 * Collide also reorders the list, so the order it leaves behind is checked along with the pairs.
 */
#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// A particle named by its flags, at (x, y) with the given size factor.
QVI_ParticleList::Holder Named(uint32_t name, float x, float y, float size = 1.0f)
{
    QVI_ParticleList::Holder particle(new QVI_Particle);
    // Init comes first because it clears flags and puts the size back to 1, which would undo the
    // two lines below.
    particle->Init(D3DXVECTOR3(x, y, 0));
    particle->SizeFactor() = size;
    particle->flags = name;
    return particle;
}

// An empty holder is written as 0xffffffff, so a list with gaps can be compared whole. No particle
// in these tests may use that name.
std::vector<uint32_t> NamesInOrder(const QVI_ParticleList& list)
{
    std::vector<uint32_t> names;
    for (const QVI_ParticleList::Holder& particle : list)
        names.push_back(particle ? particle->flags : 0xffffffffu);
    return names;
}

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// Records the pairs it is asked about; answers false for the particles named in
// stopAfter.
class PairRecorder : public RoutineAction
{
public:
    // The pair is stored before the answer is chosen, so the pair that ends a scan is still
    // recorded. The other holder is read unchecked, which suits pairs from Collide but not
    // IPR_InteractionRoutine, which passes an empty one.
    bool Perform(QVI_Particle& particle, QN_SafePtr<QVI_Particle>& other) override
    {
        pairs.emplace_back(particle.flags, other->flags);
        for (uint32_t name : stopAfter)
        {
            if (name == particle.flags)
                return false;
        }
        return true;
    }
    Pairs pairs;
    std::vector<uint32_t> stopAfter;
};

// Installs a recording action for one test and takes it away again: the action
// is process-wide.
class CollideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps a plain pointer for reading the pairs. The holder given to the list
        // class keeps the recorder alive until TearDown replaces it.
        m_recorder = new PairRecorder;
        QVI_ParticleList::SetInteractionAction(QN_SafePtr<RoutineAction>(m_recorder));
    }
    void TearDown() override { QVI_ParticleList::SetInteractionAction({}); }

    // Collides the particles with side 2 (half side 1) and answers the pairs
    // asked about.
    Pairs Collide(QVI_ParticleList& list)
    {
        // Pairs from an earlier case or pass would otherwise be counted with this one's.
        m_recorder->pairs.clear();
        list.Collide(2.0f);
        return m_recorder->pairs;
    }

    PairRecorder* m_recorder = nullptr;
};
} // namespace

TEST(QVI_ParticleList, UpdatePrunesTheDeadAndKeepsTheSurvivorsOrder)
{
    QVI_ParticleList list;
    // After a step of 2, names 1, 3 and 6 are past their lifetime of 1, while 2, 4 and 5 stand at
    // 2 of 3. The dead sit at both ends and between survivors, so pruning has to close each kind
    // of gap without reordering. The second step brings the rest to 4.
    const float lifetimes[] = {1.0f, 3.0f, 1.0f, 3.0f, 3.0f, 1.0f};
    uint32_t name = 1;
    for (float lifetime : lifetimes)
    {
        QVI_ParticleList::Holder particle = Named(name++, 0, 0);
        particle->AddRoutine(QN_SafePtr<InnerParticleRoutine>(new IPR_ConstantAge(lifetime)));
        list.Append(particle);
    }
    list.Update(2.0f);
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{2, 4, 5}));
    list.Update(2.0f);
    EXPECT_TRUE(list.Empty());
}

TEST(QVI_ParticleList, UpdateReleasesTheDeadParticlesHolder)
{
    QVI_ParticleList list;
    QVI_ParticleList::Holder kept = Named(1, 0, 0);
    kept->AddRoutine(QN_SafePtr<InnerParticleRoutine>(new IPR_ConstantAge(0.5f)));
    list.Append(kept);
    // One count is this test's holder and the other is the list's copy, so a later count of 1
    // shows that the list really let go.
    ASSERT_EQ(kept.UseCount(), 2);
    list.Update(1.0f);
    EXPECT_EQ(kept.UseCount(), 1) << "only the test's own holder is left";
}

TEST(QVI_ParticleList, ResizeAppendsEmptyHoldersAndReleasesFromTheEnd)
{
    QVI_ParticleList list;
    QVI_ParticleList::Holder first = Named(1, 0, 0);
    QVI_ParticleList::Holder second = Named(2, 0, 0);
    list.Append(first);
    list.Append(second);
    list.Resize(4);
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{1, 2, 0xffffffffu, 0xffffffffu}));

    first->AddRoutine(QN_SafePtr<InnerParticleRoutine>(new IPR_ConstantAge(10.0f)));
    list.Update(1.0f);
    EXPECT_EQ(list.Size(), 4u) << "holders without a particle are passed over, not pruned";
    EXPECT_FLOAT_EQ(first->Age(), 1.0f);

    list.Resize(1);
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{1}));
    EXPECT_EQ(second.UseCount(), 1) << "the list let go of the shrunk entry";
}

TEST(QVI_ParticleList, TakesABlockAtEitherEnd)
{
    QVI_ParticleList list, front, back;
    list.Append(Named(2, 0, 0));
    front.Append(Named(1, 0, 0));
    back.Append(Named(3, 0, 0));
    // The blocks are moved rather than copied: both source lists must end up empty.
    list.TakeAtFront(front);
    list.TakeAtBack(back);
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(front.Empty());
    EXPECT_TRUE(back.Empty());
}

TEST(QVI_ParticleList, CollideWithoutAnActionDoesNothing)
{
    QVI_ParticleList::SetInteractionAction({});
    QVI_ParticleList list;
    // These two are out of top-edge order, so the unchanged 1, 2 shows that sorting is skipped
    // too, not just the pairs.
    list.Append(Named(1, 0, 10));
    list.Append(Named(2, 0, 0));
    list.Collide(2.0f);
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{1, 2}));
}

TEST_F(CollideTest, SortsByTopEdgeStablyAndScansOnlyOverlappingLaterParticles)
{
    // At side 2 a square reaches its size factor to each side of its centre. The bigger square's
    // top is 5 - 3 = 2, ahead of 5 - 1 = 4. Where the scan ends, particle 1 reaches down to 1 and
    // particle 2 starts at 1.5, so 1 has no pair, while 2 reaches 3.5 and meets 3 at 1.75.
    const struct
    {
        const char* fault;
        std::vector<QVI_ParticleList::Holder> particles;
        std::vector<uint32_t> order;
        Pairs pairs;
    } cases[] = {
        {"no particle", {}, {}, {}},
        {"one particle", {Named(1, 0, 0)}, {1}, {}},
        {"sorted by the top edge, ascending",
         {Named(1, 0, 1.5f), Named(2, 0, 0), Named(3, 0, 0.5f)},
         {2, 3, 1},
         {{2, 3}, {2, 1}, {3, 1}}},
        {"a bigger square's top edge is higher",
         {Named(1, 0, 5, 1.0f), Named(2, 0, 5, 3.0f)},
         {2, 1},
         {{2, 1}}},
        {"squares touching at an edge are still tested in x",
         {Named(1, 0, 0), Named(2, 0.5f, 2)},
         {1, 2},
         {{1, 2}}},
        {"the scan ends at the first square below the bottom edge",
         {Named(1, 0, 0), Named(2, 0, 2.5f), Named(3, 0, 2.75f)},
         {1, 2, 3},
         {{2, 3}}},
        {"squares apart in x are skipped, and the scan goes on",
         {Named(1, 0, 0), Named(2, 2.5f, 0.5f), Named(3, -1, 1)},
         {1, 2, 3},
         {{1, 3}}},
        {"squares touching in x are tested",
         {Named(1, 0, 0), Named(2, 2, 0), Named(3, -2, 0)},
         {1, 2, 3},
         {{1, 2}, {1, 3}}},
        {"equal keys keep their order",
         {Named(3, 0, 0), Named(1, 0, 0), Named(2, 0, 0)},
         {3, 1, 2},
         {{3, 1}, {3, 2}, {1, 2}}},
    };
    for (const auto& c : cases)
    {
        QVI_ParticleList list;
        for (const QVI_ParticleList::Holder& particle : c.particles)
            list.Append(particle);
        EXPECT_EQ(Collide(list), c.pairs) << c.fault;
        EXPECT_EQ(NamesInOrder(list), c.order) << c.fault;
    }
}

TEST_F(CollideTest, AFalseAnswerEndsOnlyThatScan)
{
    // Particle 1 overlaps both others, but its false answer after 2 means 1 is never asked about
    // 3. The scan that starts from 2 still runs.
    m_recorder->stopAfter = {1};
    QVI_ParticleList list;
    list.Append(Named(1, 0, 0));
    list.Append(Named(2, 0, 0.25f));
    list.Append(Named(3, 0, 0.5f));
    EXPECT_EQ(Collide(list), (Pairs{{1, 2}, {2, 3}}));
}

TEST_F(CollideTest, StableOverALongList)
{
    // Enough particles for the merge to nest: 64 keys in four groups, each
    // group's particles named in list order.
    QVI_ParticleList list;
    // Steps of 1000 in x keep the squares apart, so only the ordering matters. (i * 7) % 4 repeats
    // 0, 3, 2, 1, which puts sixteen particles on each key.
    for (uint32_t i = 0; i < 64; ++i)
        list.Append(Named(i, 1000.0f * i, static_cast<float>((i * 7) % 4)));
    Collide(list);
    // No particle has a y below 0, so the first one skips the equal-key check and the starting
    // lastName is not compared.
    float lastY = -1.0f;
    uint32_t lastName = 0;
    for (const QVI_ParticleList::Holder& particle : list)
    {
        ASSERT_GE(particle->position.y, lastY);
        if (particle->position.y == lastY)
            EXPECT_GT(particle->flags, lastName) << "equal keys in their old order";
        lastY = particle->position.y;
        lastName = particle->flags;
    }
}

// The ordering merges runs of doubling length: a list that is no power of two leaves a short
// last run at every width, and a second pass starts from the order the first left.
TEST_F(CollideTest, StableOverListsOfAnyLengthAndAgainOnTheirOwnOrder)
{
    for (uint32_t length : {2u, 3u, 5u, 63u, 65u, 100u})
    {
        QVI_ParticleList list;
        std::vector<std::pair<float, uint32_t>> expected;
        for (uint32_t i = 0; i < length; ++i)
        {
            // The keys run 0, 4, 8, 1, 5 and so on, repeating every eleven particles, so the
            // longer lists hold equal keys far apart.
            const float y = static_cast<float>((i * 37) % 11);
            list.Append(Named(i, 1000.0f * i, y));
            expected.emplace_back(y, i);
        }
        // Names rise in list order, so sorting by y and then name gives exactly the order a stable
        // sort by y alone must leave.
        std::sort(expected.begin(), expected.end());
        std::vector<uint32_t> names;
        for (const auto& entry : expected)
            names.push_back(entry.second);
        for (int pass = 1; pass <= 2; ++pass)
        {
            Collide(list);
            EXPECT_EQ(NamesInOrder(list), names) << length << " particles, pass " << pass;
        }
    }
}

TEST_F(CollideTest, LeavesOutEmptyHoldersAndParticlesWithANaNEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QVI_ParticleList list;
    list.Append(Named(1, 0, 1));
    list.Append(Named(2, 0, nan));
    list.Append(Named(3, 0, 0, nan));
    list.Append(Named(4, nan, 0.5f));
    list.Append(Named(5, 0, inf, inf)); // inf - inf: a NaN top edge
    // The list holds five entries here, so this adds one empty holder ahead of particle 6. Only 6
    // and 1 have usable edges, with tops at -1 and 0, so they lead in that order.
    list.Resize(6);
    list.Append(Named(6, 0, 0));
    EXPECT_EQ(Collide(list), (Pairs{{6, 1}}));
    EXPECT_EQ(NamesInOrder(list), (std::vector<uint32_t>{6, 1, 2, 3, 4, 5, 0xffffffffu}))
        << "what the pass leaves out waits at the end in its old order";
}
