// What the generators do over time: the clock, the trail emission and its particles' set-up,
// the origin generator's births, lives and callbacks, and the render object's forwarding.
#include "document/maths/Random.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/render/QuadVertices.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

using namespace generator_test;

namespace
{
// Compares component by component with an absolute tolerance, so a failure shows which axis is
// off, and the EXPECT macros let the test run on. The default of 1e-4 leaves room for rounding at
// the sizes used here: floats near 200 are about 1.5e-5 apart.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what,
                float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A main particle that never dies and whose age shows the steps it was given.
QN_Particle AgingParticle(float x)
{
    QN_Particle particle(x, 0.0f, 0.0f);
    // PAgeConst both advances kAge by the step and ends the particle at its limit. With a limit of
    // 1e30 the age is simply the sum of the steps received.
    particle.AddProcess(std::make_unique<PAgeConst>(1e30f));
    return particle;
}

float AgeOf(const QN_Particle& particle)
{
    return particle.attributes[QN_Particle::kAge];
}

// The generator's trail at the time, after the main particle moved to x.
size_t TrailAfterMoving(TestTexGenerator& generator, float x, float time)
{
    // Needs at least one main particle, since front() on an empty list is undefined. Only position
    // is changed here; previous is left for EmitTrail, which spreads births from previous to
    // position. The returned size is the whole trail so far, not the births of this call.
    generator.particles.front().position.x = x;
    generator.EmitTrail(time);
    return generator.trail.size();
}
} // namespace

// The trace: 2.5 s is cut to 0.2, so both ages become 0.2. Going back to 1.0 adds nothing but
// resets the clock to 1.0. From there 1.05 gives 0.05 s times factor 2, which is 0.1, and the age
// reaches 0.3. Had the clock stayed at 2.5, the last update would count as backwards too and the
// age would remain 0.2.
TEST(GeneratorClock, StepsAtMostAFifthOfASecondTimesTheSpeedAndRestartsWhenTimeGoesBack)
{
    TestTexGenerator generator;
    generator.particles.push_back(AgingParticle(0));
    generator.trail.push_back(AgingParticle(0));
    // Update takes the render object by reference. One built on a null generator is enough,
    // because the test drives the generator directly and uses none of the object's forwarding.
    QN_ParticlesObj object(nullptr);

    generator.Update(2.5f, object); // a pause of several seconds
    EXPECT_FLOAT_EQ(AgeOf(generator.particles.front()), 0.2f);
    EXPECT_FLOAT_EQ(AgeOf(generator.trail.front()), 0.2f) << "the trail list runs too";
    generator.Update(1.0f, object);
    EXPECT_FLOAT_EQ(AgeOf(generator.particles.front()), 0.2f) << "backwards: no negative step";
    generator.speedFactor.SetValue(100); // factor 2
    generator.Update(1.05f, object);
    EXPECT_NEAR(AgeOf(generator.particles.front()), 0.3f, 1e-5f);
}

// The rate and times are built from powers of two, so the due counts are exact. At 1/128 s, 64 a
// second owes 0.5 and nothing is born; at 2/64 s it owes 2, counted from time 0. If the empty
// emission had moved the rate's clock, only 1.5 would be due and one particle would be born.
TEST(GeneratorTrail, SpreadsTheBirthsEvenlyAlongTheWayTakenSinceTheLastEmission)
{
    TestTexGenerator generator;
    generator.trailFlag.value = 1;
    generator.rate.SetValue(64);
    generator.particles.emplace_back(0.0f, 0.0f, 0.0f);

    EXPECT_EQ(TrailAfterMoving(generator, 3.0f, 1 / 128.0f), 0u) << "half a particle is none";
    EXPECT_EQ(generator.particles.front().previous.x, 0.0f) << "kept for the next emission";
    // An ASSERT, because front() and back() below are undefined on an empty trail.
    ASSERT_EQ(TrailAfterMoving(generator, 6.0f, 2 / 64.0f), 2u);
    // Two births over the way from 0 to 6: at a third and two thirds of it.
    ExpectNear(generator.trail.front().position, D3DXVECTOR3(2, 0, 0), "first trail particle");
    ExpectNear(generator.trail.back().position, D3DXVECTOR3(4, 0, 0), "second trail particle");
    // After a real emission the start of the way moves up to the current position, together with
    // the rate's clock. Moving just one of them would pair the next births with the wrong stretch
    // of the path.
    EXPECT_EQ(generator.particles.front().previous.x, 6.0f);
    EXPECT_EQ(generator.rate.lastTime, 2 / 64.0f);
}

// At 1000 a second each 0.1 s frame owes about 100 particles, so the empty trail comes from the
// unset flag and not from the rate. The previous position is still 0 after ten moves.
TEST(GeneratorTrail, WithoutTheFlagNothingIsBornAndThePathIsNotForgotten)
{
    TestTexGenerator generator;
    generator.rate.SetValue(1000);
    generator.particles.emplace_back(0.0f, 0.0f, 0.0f);
    for (int frame = 1; frame <= 10; ++frame)
        EXPECT_EQ(TrailAfterMoving(generator, static_cast<float>(frame), frame * 0.1f), 0u);
    EXPECT_EQ(generator.particles.front().previous.x, 0.0f);
}

// The parents share one budget by integer division. If a batch were 16384, 100 parents would get
// 163 births each, 16300 together. With one parent more than the batch holds, the share rounds
// down to 0 and nothing is born.
TEST(GeneratorTrail, OneUpdateBirthsNoMoreThanABatchDraws)
{
    const struct
    {
        size_t mainParticles;
        size_t trailBirths;
    } cases[] = {{100, 100 * (kMaxBirthsPerUpdate / 100)}, {kMaxBirthsPerUpdate + 1, 0}};
    for (const auto& c : cases)
    {
        TestTexGenerator generator;
        generator.trailFlag.value = 1;
        // At this rate 0.2 s owes about 8.6e8 births per parent, or 8.6e10 for 100 parents, which
        // no longer fits in 32 bits. The result is therefore decided by the limit, not by the
        // rate.
        generator.rate.SetValue(0xFFFFFFFFu);
        generator.particles.resize(c.mainParticles);
        generator.EmitTrail(0.2f);
        EXPECT_EQ(generator.trail.size(), c.trailBirths) << c.mainParticles << " main particles";
    }
}

// A rate of raw 0xFFFFFFFF per main particle and a lifetime of raw 0xFFFFFFFF, read from the
// record: every update births a batch and none dies, so the trail grew by 16384 particles an
// update for as long as the show ran.
TEST(GeneratorTrail, TheLargestRateAndLifetimeKeepTheTrailToOneBatchForAMinute)
{
    // The settings go through a written record and back before use, so the extreme raw values take
    // the same way as those of a stored show. The three default particles are written too, and the
    // count of 3 is checked again on the clone.
    TestTexGenerator written;
    written.trailFlag.value = 1;
    written.rate.SetValue(0xFFFFFFFFu);
    written.lifetime.SetValue(0xFFFFFFFFu);
    written.particles.resize(3);
    TestTexGenerator read;
    ASSERT_TRUE(ReadRecordInto(RecordOf(written), read));
    // The show runs the runtime object's clone, whose results are computed from the raw values.
    const auto object = MakeObject(read);
    TestTexGenerator& generator = GeneratorOf<TestTexGenerator>(*object);
    ASSERT_EQ(generator.particles.size(), 3u);
    size_t largest = 0;
    // 1800 frames of 1/30 s make the minute. The frames are shorter than the 0.2 s step limit, so
    // none of that time is cut off.
    for (int frame = 1; frame <= 60 * 30; ++frame)
    {
        const float time = static_cast<float>(frame) / 30.0f;
        for (QN_Particle& parent : generator.particles)
            parent.position.x = time;
        // Update comes first because it steps the trail and can remove the dead; EmitTrail then
        // fills the room that is left. The size is taken after the emission, when the trail is at
        // its fullest in the frame.
        generator.Update(time, *object);
        generator.EmitTrail(time);
        largest = std::max(largest, generator.trail.size());
        ASSERT_LE(largest, kMaxLiveGeneratorParticles) << "at " << time << " s";
    }
    // The expected size is the largest multiple of 3 within the limit. For a limit of 16384 it
    // would be 16383, or 5461 for each parent, with one place left unused.
    EXPECT_EQ(largest, kMaxLiveGeneratorParticles - kMaxLiveGeneratorParticles % 3)
        << "three parents share the room evenly";
}

// InitParticle adds the age process before the fade, and RunProcesses goes in that order. The fade
// therefore sees the age already advanced: one step of 1 s with a lifetime of 2 gives half the
// alpha at once. In the reverse order the fade would lag a step behind.
TEST(GeneratorTrail, ATrailParticleTakesItsParentsAlphaAndFadesOutOverTheLifetime)
{
    TestTexGenerator generator;
    generator.lifetime.SetValue(2);
    generator.speed.SetValue(50);
    QN_Particle parent(0.0f, 0.0f, 0.0f);
    parent.attributes[QN_Particle::kAlpha] = 0.5f;
    // A fixed seed makes the random flights repeatable. Twenty children are tried because the
    // length of the velocity is random and just its upper bound, the speed of 50, can be checked.
    QuorrixSeedRandom(5);
    for (int i = 0; i < 20; ++i)
    {
        QN_Particle child(1.0f, 1.0f, 0.0f);
        generator.InitParticle(child, parent);
        EXPECT_EQ(child.attributes[QN_Particle::kAlpha], 0.5f);
        // Stops the test here if the count is wrong, since the next lines index the three
        // processes.
        ASSERT_EQ(child.processes.size(), 3u);
        EXPECT_NE(dynamic_cast<PAgeConst*>(child.processes[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<PFade*>(child.processes[1].get()), nullptr);
        const auto* flight = dynamic_cast<PKinetic*>(child.processes[2].get());
        ASSERT_NE(flight, nullptr);
        EXPECT_LE(D3DXVec3Length(&flight->Velocity()), 50.0f + 1e-3f) << "at most the speed";
    }
    QN_Particle child;
    // A default parent has alpha 1, so the fade has to take away 1 over 2 s: 0.5 after the first
    // second, exactly 0 after the second. That second step brings the age to 2, which is not below
    // the limit, so RunProcesses reports death.
    generator.InitParticle(child, QN_Particle());
    EXPECT_TRUE(child.RunProcesses(1.0f));
    EXPECT_NEAR(child.attributes[QN_Particle::kAlpha], 0.5f, 1e-6f) << "half way";
    EXPECT_FALSE(child.RunProcesses(1.0f)) << "dies at the lifetime";
    EXPECT_EQ(child.attributes[QN_Particle::kAlpha], 0.0f);
}

TEST(ParticlesObject, ForwardsToItsGeneratorAndAsksForThePictureOnlyWhileEnabled)
{
    TestTexGenerator generator;
    generator.blendMode.value = QN_TexParticleGenerator::kBlendScreen;
    auto object = MakeObject(generator);
    // The generator inside the object is a clone, so its back pointer has to be set to this object
    // and cannot be taken over from the generator passed in.
    EXPECT_EQ(GeneratorOf<TestTexGenerator>(*object).renderObject, object.get()) << "attached";
    EXPECT_TRUE(object->NeedsBackground());
    // Disabling overrides the blend mode: the generator still asks for screen blending, yet the
    // object no longer asks for the background and takes no hits.
    object->SetEnabled(false);
    EXPECT_FALSE(object->NeedsBackground());
    EXPECT_FALSE(object->HitTest(1, 1));
    EXPECT_EQ(object->GetKind(), 3);
}

// With one batch just index 0 is valid, so index 1 is the nearest wrong one. UnlockBatch returns
// nothing; for it the test can show no more than that the call comes back. The last SetQuad has a
// valid batch and sprite index and is refused for the missing lock alone.
TEST(ParticlesObject, BatchIndicesPastTheBatchesAreRefused)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    EXPECT_FALSE(object.LockBatch(1));
    EXPECT_FALSE(object.ResizeBatch(1, 4));
    EXPECT_FALSE(object.SetQuad(1, 0, BuildSpriteQuadCentered(0, 0, 0, 1, 1)));
    object.UnlockBatch(5);
    EXPECT_TRUE(object.ResizeBatch(0, 4));
    EXPECT_EQ(object.counts[0], 4u);
    EXPECT_FALSE(object.SetQuad(0, 0, BuildSpriteQuadCentered(0, 0, 0, 1, 1))) << "not locked";
}

// Count, bounds and buffer must still agree after a refusal. A count left at the refused value
// would promise sprites for which neither the bounds nor the batch has room.
TEST(ParticlesObject, ACountNoBatchHoldsLeavesNothingToDraw)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    EXPECT_FALSE(object.ResizeBatch(0, kMaxSpritesPerArray + 1));
    EXPECT_EQ(object.counts[0], 0u);
    EXPECT_TRUE(object.bounds[0].empty()) << "no bounds allocated for the count";
    EXPECT_EQ(object.batches[0].triangleCapacity, 0u);
}

TEST(ParticlesObject, CollectsTheBoundsOfEverySpriteBatchByBatch)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(2);
    // The bounds are filled in by hand, so the test needs no locked buffers. The result must be
    // flat and in order: index 1 is the second sprite of batch 0, index 2 the first of batch 1.
    // All three arrive although the view passed is a default one.
    object.bounds[0] = {{0, 0, 1, 1}, {2, 2, 1, 1}};
    object.bounds[1] = {{5, 5, 2, 2}};
    std::vector<ViewRect> rects;
    object.CollectRects(rects, ViewRect{});
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].left, 2.0f);
    EXPECT_EQ(rects[2].width, 2.0f);
}

// The shared order is: low first axis with high second axis, both low, both high, high first axis
// with low second. For axes (0, 2) and (-4, 0) the halves are (0, 1) and (-2, 0), so vertex 0 is
// -(0, 1) + (-2, 0) = (-2, -1). The texture coordinates depend on the vertex number alone, so a
// builder with another order would turn the picture.
TEST(SpriteQuad, BuildersPlaceTheFourCornersInBatchOrder)
{
    MediaQuad corners;
    corners.SetCentred(4, 2, D3DXVECTOR3(10, 20, 1));
    const struct
    {
        const char* what;
        SpriteQuad quad;
        float xy[4][2];
    } cases[] = {
        {"centred", BuildSpriteQuadCentered(0, 0, 0, 2, 4), {{-1, 2}, {-1, -2}, {1, 2}, {1, -2}}},
        {"at a corner", BuildSpriteQuadAtCorner(1, 1, 0, 2, 4), {{1, 5}, {1, 1}, {3, 5}, {3, 1}}},
        {"two axes",
         BuildSpriteQuad({0, 0, 0}, {0, 2, 0}, {-4, 0, 0}, 1),
         {{-2, -1}, {2, -1}, {-2, 1}, {2, 1}}},
        {"from corners", BuildQuadFromCorners(corners), {{8, 21}, {8, 19}, {12, 21}, {12, 19}}},
    };
    const float u[4] = {0, 0, 1, 1}, v[4] = {1, 0, 1, 0};
    for (const auto& c : cases)
    {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(c.quad.vertices[i].x, c.xy[i][0]) << c.what << " vertex " << i;
            EXPECT_FLOAT_EQ(c.quad.vertices[i].y, c.xy[i][1]) << c.what << " vertex " << i;
            EXPECT_EQ(c.quad.vertices[i].u, u[i]) << c.what;
            EXPECT_EQ(c.quad.vertices[i].v, v[i]) << c.what;
            EXPECT_EQ(c.quad.vertices[i].colour, 0xFFFFFFFFu) << c.what;
        }
    }
    // The rectangle starts at the smallest coordinates, so top is the lowest y, -2, although
    // vertex 0 lies at y = 2.
    const ViewRect bounds = QuadBounds(BuildSpriteQuadCentered(0, 0, 0, 2, 4));
    EXPECT_EQ(bounds.left, -1.0f);
    EXPECT_EQ(bounds.top, -2.0f);
    EXPECT_EQ(bounds.width, 2.0f);
    EXPECT_EQ(bounds.height, 4.0f);
}

// The widths are halved and laid off at right angles to the direction: 2 gives 1 to each side at
// the start, 6 gives 3 to each side at the end. Vertices 0 and 1 belong to the start, 2 and 3 to
// the end.
TEST(SpriteQuad, ASegmentIsWideAtEachEndAcrossItsDirection)
{
    const SpriteQuad piece = BuildSegmentQuad({0, 0, 0}, {10, 0, 0}, 2, 6, 10);
    const float xy[4][2] = {{0, 1}, {0, -1}, {10, 3}, {10, -3}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(piece.vertices[i].x, xy[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(piece.vertices[i].y, xy[i][1]) << "vertex " << i;
    }
    // Dividing the direction by its length would be 0 / 0 here. The four vertices must instead
    // fall together on the start point (1, 2), which draws nothing.
    const SpriteQuad none = BuildSegmentQuad({1, 2, 0}, {0, 0, 0}, 2, 6, 0);
    for (const DX_V::PCT& vertex : none.vertices)
    {
        EXPECT_EQ(vertex.x, 1.0f) << "a length of 0 has no width, and no NaN";
        EXPECT_EQ(vertex.y, 2.0f);
    }
}

TEST(SpriteQuad, TheSpriteColourClampsAndRoundsEveryChannel)
{
    // A COLORREF keeps red in its lowest byte and the result keeps blue there, so red and blue
    // change places: 0x00FF8000 becomes 0x0080FF. Alpha 0.5 is 127.5 of 255 and rounds up to 0x80;
    // 0.001 is 0.255 and rounds to 0. NAN needs its own care, since its comparisons are false and
    // it can slip through a plain clamp; it counts as 0.
    const struct
    {
        COLORREF colour;
        float alpha;
        uint32_t argb;
    } cases[] = {
        {0x000000FF, 0.5f, 0x80FF0000}, {0x00FF8000, 1.0f, 0xFF0080FF},
        {0x00FFFFFF, 1.5f, 0xFFFFFFFF}, {0x00000000, -1.0f, 0x00000000},
        {0x00010203, NAN, 0x00030201},  {0x00000000, 0.001f, 0x00000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpriteColour(c.colour, c.alpha), c.argb)
            << std::hex << c.colour << " " << c.alpha;
}

// Mirroring u exchanges the values of vertices 0 and 2 and of 1 and 3; mirroring v exchanges 0 and
// 1 and 2 and 3. Starting from (0, 1), vertex 0 becomes (1, 1) and then (1, 0).
TEST(SpriteQuad, MirrorsSwapTheTextureCoordinatesOfOppositeCorners)
{
    SpriteQuad quad = BuildSpriteQuadCentered(0, 0, 0, 1, 1);
    MirrorQuadU(quad);
    MirrorQuadV(quad);
    // Both mirrors turn the picture half way round: vertex 0 shows the texture's (1, 0).
    const float u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.vertices[i].u, u[i]) << "vertex " << i;
        EXPECT_EQ(quad.vertices[i].v, v[i]) << "vertex " << i;
    }
}

// The threshold is one second divided by count times intensity, here 0.1 s. From 0.25 two
// thresholds are taken, leaving 0.05. The comparison is strict, so exactly 0.1 births nothing and
// stays in the accumulator.
TEST(OriginGenerator, BirthsOneParticleForEveryThresholdTheAccumulatorExceeds)
{
    TestOriginGenerator generator;
    generator.count.value = 10;
    SetIntensity(generator, 1.0f);
    generator.EmitParticles(0.25f);
    EXPECT_EQ(generator.originParticles.size(), 2u);
    EXPECT_NEAR(generator.accumulator, 0.05f, 1e-6f);

    TestOriginGenerator exact;
    exact.count.value = 10;
    SetIntensity(exact, 1.0f);
    exact.EmitParticles(0.1f);
    EXPECT_TRUE(exact.originParticles.empty()) << "an accumulator of exactly the threshold";
}

TEST(OriginGenerator, WithoutIntensityTimePilesUpAndIsBornAtOnceWhenItReturns)
{
    TestOriginGenerator generator;
    generator.count.value = 10;
    timing_test::ScriptedLine& line = SetIntensity(generator, 0.0f);
    for (int i = 0; i < 10; ++i)
        generator.EmitParticles(0.2f);
    EXPECT_TRUE(generator.originParticles.empty());
    EXPECT_NEAR(generator.accumulator, 2.0f, 1e-5f);
    // The line is changed in place, through the reference that SetIntensity returned. The step of
    // 0 that follows adds no time, so the births come wholly from the 2 s already piled up.
    // Repeated subtraction of 0.1 rounds, hence 19 or 20 and not an exact count.
    line.Set(0, 1.0f);
    generator.EmitParticles(0.0f);
    EXPECT_GE(generator.originParticles.size(), 19u) << "one per 0.1 s piled up";
    EXPECT_LE(generator.originParticles.size(), 20u);
    EXPECT_LE(generator.accumulator, 0.1f);
}

// The threshold is about 2.3e-10 s, so 0.2 s would owe some 8.6e8 particles. The loop has to stop
// at the batch limit, and the unused time stays in the accumulator.
TEST(OriginGenerator, OneUpdateBirthsNoMoreThanABatchDraws)
{
    TestOriginGenerator generator;
    generator.count.value = 0xFFFFFFFFu;
    SetIntensity(generator, 1.0f);
    generator.EmitParticles(0.2f);
    EXPECT_EQ(generator.originParticles.size(), static_cast<size_t>(kMaxBirthsPerUpdate));
    EXPECT_GT(generator.accumulator, 0.0f) << "the rest waits for the next update";
}

// A count of raw 0xFFFFFFFF a second and a life of raw 0xFFFFFFFF, read from the record: a
// batch is born every update and none dies, so the list grew without end.
TEST(OriginGenerator, TheLargestCountAndLifeKeepOneBatchAliveForAMinute)
{
    TestOriginGenerator written;
    written.count.value = 0xFFFFFFFFu;
    written.life.SetValue(0xFFFFFFFFu);
    // Raw 1 is a fiftieth of real time, so raw 50 makes the generator's clock run at real speed.
    written.originSpeed.SetValue(50); // a clock of the show's own speed
    TestOriginGenerator read;
    ASSERT_TRUE(ReadRecordInto(RecordOf(written), read));
    const auto object = MakeObject(read);
    auto& generator = GeneratorOf<TestOriginGenerator>(*object);
    // The intensity is set on the generator inside the object, because that clone is the one
    // Update runs.
    SetIntensity(generator, 1.0f);
    size_t largest = 0;
    for (int frame = 1; frame <= 60 * 30; ++frame)
    {
        const float time = static_cast<float>(frame) / 30.0f;
        generator.Update(time, *object);
        largest = std::max(largest, generator.originParticles.size());
        ASSERT_LE(largest, kMaxLiveGeneratorParticles) << "at " << time << " s";
    }
    EXPECT_EQ(largest, kMaxLiveGeneratorParticles);
}

// With one birth a second, 1.5 s births the first particle and leaves 0.5. The next 1.25 s takes
// its life from 1 to -0.25, so it dies, and the accumulator at 1.75 births another. Deaths must be
// handled before births for the record to be free. The newborn still has its full life of 1, so it
// is not aged in the step that bears it.
TEST(OriginGenerator, TheNextBirthIsANewParticleInTheRecordOfOneThatDied)
{
    timing_test::FakePlatform platform;
    TestOriginGenerator generator;
    generator.life.SetValue(25);
    generator.count.value = 1;
    generator.direction.SetValue(90);
    generator.position.value = D3DXVECTOR3(7, 8, 0);
    SetIntensity(generator, 1.0f);
    generator.EmitParticles(1.5f);
    ASSERT_EQ(generator.originParticles.size(), 1u);
    // Kept as a plain address to recognise the record later. The fields set below differ from
    // those of a fresh particle, so anything left over from the dead one would show.
    OriginParticle* first = generator.originParticles.front().get();
    // Everything a drawing reads, changed as callbacks and creators change it.
    first->position = D3DXVECTOR3(1, 2, 3);
    first->acceleration = D3DXVECTOR3(4, 5, 6);
    first->axisA = D3DXVECTOR3(1, 0, 0);
    first->axisB = D3DXVECTOR3(0, 1, 0);
    first->size = 3.0f;
    first->alpha = 0.25f;
    first->callbacks.push_back({{2.0f, 0.0f}, OriginParticle::Grow});
    generator.EmitParticles(1.25f);
    ASSERT_EQ(generator.originParticles.size(), 1u) << "the first died, one more was born";
    const OriginParticle& born = *generator.originParticles.front();
    EXPECT_EQ(&born, first) << "the dead particle's record serves the birth";
    EXPECT_EQ(born.life, 1.0f) << "raw 25 x 0.04";
    ExpectNear(born.position, D3DXVECTOR3(7, 8, 0), "at the generator");
    ExpectNear(born.velocity, D3DXVECTOR3(0, -100, 0), "straight at the direction");
    ExpectNear(born.acceleration, D3DXVECTOR3(0, 0, 0), "no acceleration");
    ExpectNear(born.axisA, D3DXVECTOR3(0, 0, 0), "no axes");
    ExpectNear(born.axisB, D3DXVECTOR3(0, 0, 0), "no axes");
    EXPECT_EQ(born.size, 100.0f);
    EXPECT_EQ(born.alpha, 1.0f);
    EXPECT_TRUE(born.callbacks.empty()) << "the dead one's callbacks do not run on";
}

// The threshold is 0.25 s, so a step of 0.3 s births one particle, and two once the leftovers have
// added up. Each lives through three steps, 0.7, 0.4 and 0.1, and dies at the fourth. Removing one
// by swapping it with the last would break the order checked here.
TEST(OriginGenerator, TheLivingKeepTheirOrderWhileTheDeadAreReborn)
{
    timing_test::FakePlatform platform;
    TestOriginGenerator generator;
    generator.life.SetValue(25);
    generator.count.value = 4;
    SetIntensity(generator, 1.0f);
    std::vector<float> lives;
    for (int step = 0; step < 12; ++step)
    {
        generator.EmitParticles(0.3f);
        lives.clear();
        for (const auto& particle : generator.originParticles)
            lives.push_back(particle->life);
        // Born one after another, each later one has at least as much life left.
        EXPECT_TRUE(std::is_sorted(lives.begin(), lives.end())) << "step " << step;
        // A negative life means dead, and such particles must be gone when EmitParticles returns.
        for (const float life : lives)
            EXPECT_GE(life, 0.0f) << "step " << step;
    }
    EXPECT_GE(generator.originParticles.size(), 3u);
}

TEST(OriginGenerator, AParticleLivesItsLifeAndOneMoreStepAtExactlyZero)
{
    timing_test::FakePlatform platform;
    TestOriginGenerator generator;
    generator.life.SetValue(100);
    generator.count.value = 1;
    generator.direction.SetValue(90);
    generator.position.value = D3DXVECTOR3(7, 8, 0);
    SetIntensity(generator, 1.0f);
    generator.EmitParticles(1.5f);
    ASSERT_EQ(generator.originParticles.size(), 1u);
    const OriginParticle& born = *generator.originParticles.front();
    EXPECT_EQ(born.life, 4.0f) << "raw 100 x 0.04";
    ExpectNear(born.velocity, D3DXVECTOR3(0, -100, 0), "straight at the direction, no spread");
    EXPECT_TRUE(born.callbacks.empty());
    // Stops further births, so the list size below speaks for this one particle alone.
    generator.count.value = 0;
    for (int step = 1; step <= 4; ++step)
    {
        generator.EmitParticles(1.0f);
        ASSERT_EQ(generator.originParticles.size(), 1u) << "after " << step << " s";
    }
    // Four steps of 1 s take the life from 4 to exactly 0, and 0 still counts as alive. The fifth
    // makes it -1 and removes the particle.
    EXPECT_EQ(generator.originParticles.front()->life, 0.0f);
    ExpectNear(generator.originParticles.front()->position, D3DXVECTOR3(7, 8, 0),
               "without callbacks it stays where it was born");
    generator.EmitParticles(1.0f);
    EXPECT_TRUE(generator.originParticles.empty());
}

TEST(OriginGenerator, CallbacksMoveGrowFadeAndTurnTheParticle)
{
    // For the fades the first value is the change of alpha a second and the second is the life
    // left at which the behaviour switches. Fade-out works below that life: 0.5 left is under 1,
    // so alpha falls from 1 to 0.5. Fade-in works above it: 3.5 left is over 3, so alpha rises to
    // 1.5, with no clamp at this stage.
    const OriginCallbackParams fadeOut{0.5f, 1.0f}, fadeIn{0.5f, 3.0f}, grow{10.0f, 0.0f},
        turn{90.0f, 0.0f};
    const struct
    {
        const char* what;
        OriginParticle::Callback callback;
        OriginCallbackParams params;
        float life;
        float expectedAlpha, expectedSize;
    } cases[] = {
        {"fade out with more than its threshold left", OriginParticle::FadeOut, fadeOut, 1.5f, 1,
         100},
        {"fade out with less left", OriginParticle::FadeOut, fadeOut, 0.5f, 0.5f, 100},
        {"fade in with more than its threshold left", OriginParticle::FadeIn, fadeIn, 3.5f, 1.5f,
         100},
        {"fade in with less left", OriginParticle::FadeIn, fadeIn, 2.5f, 1, 100},
        {"grow", OriginParticle::Grow, grow, 1.0f, 1, 110},
        {"no values: no growth", OriginParticle::Grow, {}, 1.0f, 1, 100},
    };
    for (const auto& c : cases)
    {
        OriginParticle particle;
        particle.life = c.life;
        particle.callbacks.push_back({c.params, c.callback});
        particle.RunCallbacks(1.0f);
        EXPECT_FLOAT_EQ(particle.alpha, c.expectedAlpha) << c.what;
        EXPECT_FLOAT_EQ(particle.size, c.expectedSize) << c.what;
    }

    OriginParticle particle;
    ExpectNear(particle.axisA, D3DXVECTOR3(0, 0, 0), "axes start at zero");
    ExpectNear(particle.position, D3DXVECTOR3(0, 0, 0), "so does the position");
    particle.axisA = D3DXVECTOR3(1, 0, 0);
    particle.axisB = D3DXVECTOR3(0, 2, 0);
    // Move adds velocity times time plus half the acceleration times time squared, then updates
    // the velocity. A new particle starts with velocity (0, -200), so one second gives y = -200 +
    // 2 = -198 and a velocity of -196.
    particle.acceleration = D3DXVECTOR3(0, 4, 0);
    particle.callbacks.push_back({turn, OriginParticle::Rotate});
    particle.callbacks.push_back({{}, OriginParticle::Move});
    particle.RunCallbacks(1.0f);
    ExpectNear(particle.axisA, D3DXVECTOR3(0, 1, 0), "a quarter turn");
    ExpectNear(particle.axisB, D3DXVECTOR3(-2, 0, 0), "both axes");
    ExpectNear(particle.position, D3DXVECTOR3(0, -198, 0), "(0, -200) + (0, 4) / 2");
    ExpectNear(particle.velocity, D3DXVECTOR3(0, -196, 0), "velocity after a second");
}

TEST(OriginGenerator, TheClockRunsAtItsOwnSpeedFactor)
{
    TestOriginGenerator generator;
    generator.count.value = 100;
    SetIntensity(generator, 1.0f);
    QN_ParticlesObj object(nullptr);
    generator.Update(0.15f, object); // raw 1: a fiftieth of real time, 0.003 s
    EXPECT_TRUE(generator.originParticles.empty());
    EXPECT_NEAR(generator.accumulator, 0.003f, 1e-6f);
    // The clone takes the accumulated time along, so it continues in the middle of an interval and
    // does not wait a full threshold again.
    const auto copy = generator.Clone();
    EXPECT_NEAR(static_cast<TestOriginGenerator&>(*copy).accumulator, 0.003f, 1e-6f);
}
