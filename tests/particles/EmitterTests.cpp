/*
 * Checks where the emitter geometries put new particles and how a steady-rate counter turns
 * elapsed time into whole particles. The placement tests work by replay: they seed the random
 * generator, spawn, take one more draw, then seed again with the same value and repeat the draws
 * by hand. Positions must agree, and so must the extra draw, which shows that both sides took the
 * same number of draws. Because the generator is shared state, the extra draw has to be taken
 * before the second seeding. The counter tests need no randomness, and the last two tests join a
 * counter to a geometry through Emit.
 */
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "show/view/ScreenView.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using particle_test::ViewOfPicture;

namespace
{
// The expectations are calculated from the generator itself, so another seed would do as well, as
// long as a spawn and its replay start from the same one.
constexpr uint32_t kSeed = 20240611;

// Copies the positions by value, so callers may pass the temporary list a Spawn returns and go on
// using the result after that list and its particles are gone.
std::vector<D3DXVECTOR3> PositionsOf(const QVI_ParticleList& list)
{
    std::vector<D3DXVECTOR3> positions;
    for (const QVI_ParticleList::Holder& particle : list)
        positions.push_back(particle->position);
    return positions;
}

// The tolerance of 1e-3 absorbs the rounding between the emitters' arithmetic and the replay's,
// which works partly in double.
void ExpectNear(const std::vector<D3DXVECTOR3>& actual, const std::vector<D3DXVECTOR3>& expected,
                const char* what)
{
    // Guards the indexing below. A fatal failure leaves this helper only, so the calling test
    // still goes on to its own draw check.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << what << ", particle " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << what << ", particle " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3) << what << ", particle " << i;
    }
}

// The draw that follows everything the geometry took: the same as the replay's
// next one when both took the same number of draws.
int NextDraw()
{
    return QuorrixRand();
}

// The offset of length r at an angle drawn between the limits, turned clockwise
// on screen: (r cos a, -r sin a).
D3DXVECTOR3 ReplayOffset(float length, float minDegrees, float maxDegrees)
{
    // One draw is taken even when both limits are equal. With limits 60 and 120, a draw of 0 gives
    // 60 degrees and a draw of 32767 gives exactly 120.
    const double fraction = QuorrixRand() / 32767.0;
    const double degrees = minDegrees + fraction * (maxDegrees - minDegrees);
    const double radians = degrees * 3.14159265358979 / 180.0;
    // The sine is negated because y grows downwards: length 10 at 90 degrees gives about (0, -10),
    // which is up the screen.
    return D3DXVECTOR3(static_cast<float>(length * std::cos(radians)),
                       static_cast<float>(-length * std::sin(radians)), 0.0f);
}
} // namespace

// The geometries are destroyed through their base here: without a virtual destructor the
// parameters of the kinds would leak (LeakSanitizer reports them in the native build).
TEST(QVI_ImetterGeom, SpawnOfNoneOrANegativeCountIsEmpty)
{
    QVI_ParticleList joining;
    std::vector<std::unique_ptr<QVI_ImetterGeom>> geometries;
    geometries.emplace_back(new QVI_PointImitter);
    geometries.emplace_back(new QVI_CircleImitter);
    geometries.emplace_back(new QVI_SectorImitter);
    geometries.emplace_back(new QVI_RectImitter);
    for (int n : {0, -1, -1000})
    {
        for (const auto& geometry : geometries)
        {
            // The first draw after the seed is noted, then the generator is put back to the same
            // start. Had Spawn taken a draw, the next one would come from further along the
            // sequence.
            QuorrixSeedRandom(kSeed);
            const int expectedDraw = NextDraw();
            QuorrixSeedRandom(kSeed);
            EXPECT_TRUE(geometry->Spawn(n, joining).Empty()) << "n " << n;
            EXPECT_EQ(NextDraw(), expectedDraw) << "an empty spawn draws nothing";
        }
    }
}

TEST(QVI_PointImitter, EveryParticleIsNewOnThePoint)
{
    QVI_ParticleList joining;
    QVI_PointImitter emitter;
    emitter.point.value = D3DXVECTOR3(3, 4, 5);
    const QVI_ParticleList list = emitter.Spawn(3, joining);
    ASSERT_EQ(list.Size(), 3u);
    // Made where the list they join makes its own, not scattered over the heap.
    ASSERT_NE(joining.SharedStorage(), nullptr);
    EXPECT_EQ(list.SharedStorage(), joining.SharedStorage());
    // The three slots belong to the particles of the new list: they are made in the storage of the
    // joining list although that list does not hold them yet.
    EXPECT_EQ(joining.SharedStorage()->LiveSlots(), 3);
    // The holders are visited by reference, since a copy would count as a second user and spoil
    // the check for a use count of 1.
    for (const QVI_ParticleList::Holder& particle : list)
    {
        EXPECT_EQ(particle->position, D3DXVECTOR3(3, 4, 5));
        EXPECT_EQ(particle->RoutineCount(), 0u);
        EXPECT_EQ(particle->Age(), 0.0f);
        EXPECT_EQ(particle->SizeFactor(), 1.0f);
        EXPECT_EQ(particle.UseCount(), 1) << "the new list is the only holder";
    }
}

TEST(QVI_RectImitter, DrawsYBeforeXBetweenCornersZeroAndThree)
{
    QVI_ParticleList joining;
    QVI_RectImitter emitter;
    // Corners 0 and 3 span 100 in x and 1000 in y. The unequal spans make a swapped draw order
    // show up as wrong positions, and the z values 7 and 9 show that the spawned z is 0 and not
    // taken from a corner.
    emitter.area.corners[0].value = D3DXVECTOR3(10, 20, 7);
    emitter.area.corners[1].value = D3DXVECTOR3(-500, 900, 0); // never used
    emitter.area.corners[2].value = D3DXVECTOR3(900, -500, 0); // never used
    emitter.area.corners[3].value = D3DXVECTOR3(110, 1020, 9);
    QuorrixSeedRandom(kSeed);
    const std::vector<D3DXVECTOR3> spawned = PositionsOf(emitter.Spawn(4, joining));
    const int after = NextDraw();

    QuorrixSeedRandom(kSeed);
    std::vector<D3DXVECTOR3> expected;
    for (int i = 0; i < 4; ++i)
    {
        // The draws stand in statements of their own because C++ leaves the order in which
        // function arguments are evaluated open; written inside emplace_back, x could be drawn
        // first.
        const float y = 20 + QuorrixRandUnit() * 1000;
        const float x = 10 + QuorrixRandUnit() * 100;
        expected.emplace_back(x, y, 0.0f);
    }
    ExpectNear(spawned, expected, "rectangle");
    EXPECT_EQ(after, NextDraw()) << "two draws per particle";
}

TEST(QVI_RectImitter, ACollapsedRectanglePutsEveryParticleOnCornerZero)
{
    QVI_ParticleList joining;
    QVI_RectImitter emitter;
    // With equal corners both spans are 0, so whatever is drawn is multiplied by 0 and the
    // position is exact. Corner 1 lies elsewhere to show that it has no influence.
    emitter.area.corners[0].value = D3DXVECTOR3(30, 40, 0);
    emitter.area.corners[3].value = D3DXVECTOR3(30, 40, 0);
    emitter.area.corners[1].value = D3DXVECTOR3(0, 100, 0);
    QuorrixSeedRandom(kSeed);
    for (const D3DXVECTOR3& position : PositionsOf(emitter.Spawn(5, joining)))
        EXPECT_EQ(position, D3DXVECTOR3(30, 40, 0));
}

TEST(QVI_CircleImitter, DrawsTheRadiusThenTheAngleAboutThePoint)
{
    QVI_ParticleList joining;
    // The size is a diameter: 80 allows radii up to 40. A diameter of 0 must still take both draws
    // for each particle, or the draw check after the spawn fails.
    const struct
    {
        const char* what;
        float size;
    } cases[] = {{"diameter 80", 80.0f}, {"diameter 0: on the point", 0.0f}};
    for (const auto& c : cases)
    {
        QVI_CircleImitter emitter;
        emitter.point.value = D3DXVECTOR3(100, 200, 3);
        emitter.size = c.size;
        QuorrixSeedRandom(kSeed);
        const std::vector<D3DXVECTOR3> spawned = PositionsOf(emitter.Spawn(5, joining));
        const int after = NextDraw();

        QuorrixSeedRandom(kSeed);
        std::vector<D3DXVECTOR3> expected;
        for (int i = 0; i < 5; ++i)
        {
            // The radius is drawn here and the angle inside ReplayOffset on the next line;
            // exchanging the two would pair the draws wrongly.
            const float radius = QuorrixRandUnit() * c.size / 2;
            expected.push_back(D3DXVECTOR3(100, 200, 3) + ReplayOffset(radius, 0, 360));
        }
        ExpectNear(spawned, expected, c.what);
        EXPECT_EQ(after, NextDraw()) << c.what << ": two draws per particle";
    }
}

TEST(QVI_ImetterGeom, CircleAndSectorStartWithoutAnExtent)
{
    QVI_ParticleList joining;
    QVI_CircleImitter circle;
    circle.point.value = D3DXVECTOR3(5, 6, 0);
    for (const D3DXVECTOR3& position : PositionsOf(circle.Spawn(3, joining)))
        EXPECT_EQ(position, D3DXVECTOR3(5, 6, 0)) << "circle";
    QVI_SectorImitter sector;
    sector.point.value = D3DXVECTOR3(5, 6, 0);
    // The spread is opened on purpose, so that it is the untouched radius alone that keeps the
    // particles on the point.
    sector.sector.spread.value = 90;
    for (const D3DXVECTOR3& position : PositionsOf(sector.Spawn(3, joining)))
        EXPECT_EQ(position, D3DXVECTOR3(5, 6, 0)) << "sector";
}

TEST(QVI_SectorImitter, DrawsTheRadiusThenAnAngleWithinTheSpread)
{
    QVI_ParticleList joining;
    const struct
    {
        const char* what;
        unsigned int radius, direction, spread;
    } cases[] = {
        {"radius 50 within 60 degrees about 90", 50, 90, 60},
        {"spread 0: the direction itself", 50, 30, 0},
        {"radius 0: on the point", 0, 45, 90},
        {"a spread wider than the direction", 20, 10, 100},
    };
    for (const auto& c : cases)
    {
        QVI_SectorImitter emitter;
        emitter.point.value = D3DXVECTOR3(-10, 10, 1);
        emitter.radius.value = c.radius;
        emitter.sector.value = c.direction;
        emitter.sector.spread.value = c.spread;
        QuorrixSeedRandom(kSeed);
        const std::vector<D3DXVECTOR3> spawned = PositionsOf(emitter.Spawn(5, joining));
        const int after = NextDraw();

        QuorrixSeedRandom(kSeed);
        std::vector<D3DXVECTOR3> expected;
        // The limits lie half the spread to either side of the direction and are not clamped:
        // direction 90 with spread 60 gives 60 to 120, and direction 10 with spread 100 gives -40
        // to 60.
        const float low = static_cast<float>(c.direction) - c.spread / 2.0f;
        const float high = static_cast<float>(c.direction) + c.spread / 2.0f;
        for (int i = 0; i < 5; ++i)
        {
            const float length = QuorrixRandUnit() * static_cast<float>(c.radius);
            expected.push_back(D3DXVECTOR3(-10, 10, 1) + ReplayOffset(length, low, high));
        }
        ExpectNear(spawned, expected, c.what);
        EXPECT_EQ(after, NextDraw()) << c.what << ": two draws per particle";
    }
}

TEST(QVI_SectorImitter, ASpreadOfZeroGivesTheDirectionOnScreen)
{
    QVI_ParticleList joining;
    // 90 degrees points up the screen (y grows downwards), 0 along x.
    QVI_SectorImitter emitter;
    emitter.radius.value = 10;
    emitter.sector.value = 90;
    // No seed is needed, as the bounds hold for whatever radius is drawn. The small tolerance in x
    // is there because the cosine of 90 degrees does not come out as exactly 0 in floating point.
    for (const D3DXVECTOR3& position : PositionsOf(emitter.Spawn(20, joining)))
    {
        EXPECT_NEAR(position.x, 0.0f, 1e-4);
        EXPECT_LE(position.y, 0.0f);
        EXPECT_GE(position.y, -10.0f);
    }
}

TEST(QVI_PointImitter, CentreOnViewStoresTheMiddleOfThePictureQuietly)
{
    QVI_PointImitter emitter;
    emitter.point.value = D3DXVECTOR3(1, 2, 3);
    CountingListener listener;
    emitter.point.AppendListener(&listener);

    CurrentViewSlot::Set(nullptr);
    emitter.CentreOnView();
    EXPECT_EQ(emitter.point.value, D3DXVECTOR3(1, 2, 3)) << "without a view the point stays";

    ScreenView view = ViewOfPicture(1920, 1080);
    CurrentViewSlot::Set(&view);
    emitter.CentreOnView();
    // The slot holds the address of a local view, so it is cleared before that view goes out of
    // scope. The stored point shows that z is set to 0 as well, from 3.
    CurrentViewSlot::Set(nullptr);
    EXPECT_EQ(emitter.point.value, D3DXVECTOR3(960, 540, 0));
    EXPECT_EQ(emitter.point.UndoControl().LastValue(), D3DXVECTOR3(960, 540, 0))
        << "the undo control knows the new value";
    EXPECT_EQ(listener.calls, 0) << "nobody else is told";
    // The listener was declared after the emitter and is destroyed first, so it is taken off
    // before the point is left with a dangling pointer.
    emitter.point.RemoveListener(&listener);
}

TEST(QVI_EvenImitter, TurnsASteadyRateIntoWholeParticles)
{
    // The rate is the raw value times 0.2. Raw 100 is 20 a second, one particle in 0.05 s; raw 1
    // is 0.2 a second, so five steps of 1 s make one. The thousand short steps would reveal
    // rounding errors that add up to a lost or doubled particle.
    const struct
    {
        const char* what;
        unsigned int raw;
        float dt;
        int steps;
        int period; // one particle every period steps
    } cases[] = {
        {"raw 100 in steps of 0.05 s: one every step", 100, 0.05f, 1000, 1},
        {"raw 1 in steps of 1 s: one every fifth step", 1, 1.0f, 100, 5},
    };
    for (const auto& c : cases)
    {
        QVI_EvenImitter counter;
        counter.rate.SetValue(c.raw);
        for (int step = 1; step <= c.steps; ++step)
        {
            const int expected = step % c.period == 0 ? 1 : 0;
            ASSERT_EQ(counter.Count(c.dt), expected) << c.what << ", step " << step;
        }
    }
}

// Raw 0xFFFFFFFF is 859 million a second: a fifth of a second asks for 1.7e8, a pause of
// hundreds of seconds (the counter's own clock does not clamp) for more than an int32 holds.
TEST(QVI_EvenImitter, ACountBeyondTheLargestInt32IsTheLargestInt32)
{
    // Three seconds ask for about 2.58e9 particles and an infinite step for infinitely many.
    // Converting such a float to an int is undefined in C++, so the count has to be limited before
    // the conversion.
    const struct
    {
        float dt;
        int32_t count;
    } cases[] = {
        {0.2f, 171798704}, // 0xFFFFFFFF x 0.2 x 0.2 in single precision
        {3.0f, 2147483647},
        {std::numeric_limits<float>::infinity(), 2147483647},
    };
    for (const auto& c : cases)
    {
        QVI_EvenImitter counter;
        counter.rate.SetValue(0xFFFFFFFFu);
        EXPECT_EQ(counter.Count(c.dt), c.count) << c.dt << " s";
    }
}

TEST(QVI_EvenImitter, StartsAtTwentyASecond)
{
    QVI_EvenImitter counter;
    EXPECT_FLOAT_EQ(counter.rate.Result(), 20.0f);
    // Both steps come out whole, 20 x 1 and 20 x 0.5, so the first leaves no fraction to disturb
    // the second.
    EXPECT_EQ(counter.Count(1.0f), 20);
    EXPECT_EQ(counter.Count(0.5f), 10);
}

TEST(QVI_EvenImitter, NoTimeOrNoRateEmitsNothingAndKeepsTheFraction)
{
    QVI_EvenImitter still;
    still.rate.SetValue(1);
    still.Count(0.5f);
    const float carried = still.accumulator;
    EXPECT_EQ(still.Count(0.0f), 0) << "a step of 0";
    EXPECT_EQ(still.accumulator, carried);

    QVI_EvenImitter stopped;
    stopped.rate.SetValue(1);
    // At 0.2 a second, 2.5 s make half a particle. The fraction must be above 0 here, or the later
    // comparison would also pass for a counter that resets itself.
    stopped.Count(2.5f);
    const float kept = stopped.accumulator;
    ASSERT_GT(kept, 0.0f) << "precondition: a fraction carried";
    stopped.rate.SetValue(0);
    EXPECT_EQ(stopped.Count(100.0f), 0) << "rate 0";
    EXPECT_EQ(stopped.accumulator, kept) << "rate 0 freezes the fraction";
}

TEST(QVI_EvenImitter, ACopyCarriesTheFractionAndFollowsItsOwnRate)
{
    QVI_EvenImitter source;
    source.rate.SetValue(1);
    // Three seconds at 0.2 a second leave 0.6 of a particle in the source. The copy goes on from
    // there: 0.8 after its first second, a whole particle after its second.
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(source.Count(1.0f), 0);

    QVI_EvenImitter copy(source);
    EXPECT_EQ(copy.accumulator, source.accumulator);
    EXPECT_FLOAT_EQ(copy.rate.Result(), 0.2f);
    EXPECT_EQ(copy.Count(1.0f), 0);
    EXPECT_EQ(copy.Count(1.0f), 1) << "the fifth second of the source's time";

    copy.rate.SetValue(500);
    EXPECT_FLOAT_EQ(copy.rate.Result(), 100.0f) << "the copy's rate follows its own raw value";
    EXPECT_FLOAT_EQ(source.rate.Result(), 0.2f);
}

TEST(QVI_RectEvenImitter, EmitsTheCountersParticlesInTheRectangle)
{
    QVI_RectEvenImitter emitter;
    // Centred on the origin, the area reaches 50 to each side in x and 25 in y, which are the
    // limits checked below for whatever is drawn. At 20 a second, 0.1 s gives the two particles.
    emitter.area.SetCentred(100, 50, D3DXVECTOR3(0, 0, 0));
    emitter.rate.SetValue(100);
    QVI_ParticleList joining;
    const QVI_ParticleList none = emitter.Emit(0.0f, joining);
    EXPECT_TRUE(none.Empty());
    const QVI_ParticleList two = emitter.Emit(0.1f, joining);
    ASSERT_EQ(two.Size(), 2u);
    for (const D3DXVECTOR3& position : PositionsOf(two))
    {
        EXPECT_LE(std::fabs(position.x), 50.0f);
        EXPECT_LE(std::fabs(position.y), 25.0f);
    }
}

TEST(QVI_CircleEvenImitter, EmitsTheCountersParticlesInTheCircle)
{
    QVI_CircleEvenImitter emitter;
    emitter.point.value = D3DXVECTOR3(10, 10, 0);
    // A diameter of 8 keeps the particles within 4 of the point, and the default rate gives 20 x
    // 0.25 = 5 of them. The 1e-4 allows for rounding at the rim.
    emitter.size = 8.0f;
    QVI_ParticleList joining;
    const QVI_ParticleList particles = emitter.Emit(0.25f, joining);
    ASSERT_EQ(particles.Size(), 5u) << "20 a second by default";
    for (const D3DXVECTOR3& position : PositionsOf(particles))
        EXPECT_LE(std::hypot(position.x - 10, position.y - 10), 4.0f + 1e-4f);
}
