/*
 * Exercises the two spline-bound particle systems: one whose particles walk the spline themselves,
 * and one whose emission point travels it and drops particles on the way. The helpers build
 * straight splines with round lengths, so expected positions can be worked out by hand.
 * Whole-system tests configure an object, make a mech from it and step the mech's control with
 * Emit and particles.Update; the time line stays shared, so a test can still change it afterwards.
 * Tests that work without a mech call RebuildSegments themselves before they use the spline.
 * Record tests write an object or its fields and read them back through the class registry.
 */
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "particles/systems/PathSystems.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace particle_test;

namespace
{
// A time line in the phase, at the intensity and with the cycle the test sets.
class CycleLine : public timing_test::ScriptedLine
{
public:
    CycleLine(int phase, float intensity, float cycle)
        : ScriptedLine(phase, intensity), cycle(cycle)
    {
    }
    float GetCycleLength() const override { return cycle; }

    // Public, so that a test can change the cycle after the mech is made; the control sees the
    // change because it shares the line.
    float cycle;
};

// Gives the object the line and answers it; the object and its clones share it.
CycleLine& UseLine(QVI_ParticleSystemCtrl& system, int phase, float intensity, float cycle)
{
    auto line = std::make_unique<CycleLine>(phase, intensity, cycle);
    // The reference is taken before the move, which leaves the pointer empty. The line itself
    // stays where it is on the heap, so the reference holds for as long as the system or one of
    // its clones keeps the line.
    CycleLine& held = *line;
    system.timing.SetTimeLine(std::move(line));
    return held;
}

// Adds control points only and leaves the segments as they were. A test that uses the spline
// without making a mech must call RebuildSegments after this.
void AddPoints(SplinePath& spline, std::initializer_list<D3DXVECTOR3> points)
{
    for (const D3DXVECTOR3& p : points)
        spline.AddPoint(DX_SmartPnt(p), nullptr);
}

// A path along x from 100 to 400 (length 300), drawn from one picture.
QVI_ParticlePath StraightPath()
{
    QVI_ParticlePath path;
    AddPoints(path.spline, {{100, 50, 0}, {400, 50, 0}});
    path.renderBlock.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(u"C:\\dot.png")));
    path.renderBlock.particleSize.value = 10;
    return path;
}

// A trace along x from 0 to 400 under a shown line with a 10 s cycle.
QVI_ParticleTrace StraightTrace(unsigned int count)
{
    // The count includes a drop at either end, so the spacing is the length over count - 1: a
    // count of 5 gives 400 / 4 = 100. The lifetime is in hundredths of a second, so 500 is 5 s and
    // outlasts the short updates made here. A test that calls Emit sets the time line with
    // UseLine.
    QVI_ParticleTrace trace;
    AddPoints(trace.spline, {{0, 0, 0}, {400, 0, 0}});
    trace.traceCount.value = count;
    trace.particleLifetime.SetValue(500);
    return trace;
}

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

// The jitter's result is 1 - raw / 100 and the speed factor is drawn between 1 and 2 minus that
// result. Raw 50 gives 0.5 and so the range [1, 1.5]: jitter makes particles faster than the set
// speed, not slower.
TEST(IPR_PathTracker, JitterSpreadsTheSpeedFactorFromOneUpwards)
{
    SplinePath spline;
    AddPoints(spline, {{0, 0, 0}, {10, 0, 0}});
    spline.RebuildSegments();
    const MediaSpeedParam speed{1};
    const MediaParamT<unsigned int> width{0};
    const struct
    {
        const char* fault;
        unsigned int raw;
        float low, high;
    } cases[] = {
        {"raw 0 must give exactly 1", 0, 1.0f, 1.0f},
        {"raw 100 must cover [1, 2]", 100, 1.0f, 2.0f},
        {"raw 50 must cover [1, 1.5]", 50, 1.0f, 1.5f},
    };
    for (const auto& c : cases)
    {
        const QVI_JitterMediaPrm jitter{c.raw};
        // Both start outside every range in the table, on the far side, so the first draw replaces
        // them.
        float least = 3.0f, most = 0.0f;
        // Enough draws to come close to both ends. With an even spread over [1, 2], the chance
        // that 400 draws all miss the lowest 0.02 is 0.98 to the 400th, about 0.0003. The checks
        // below need both the bounds and the closeness: a factor stuck at 1 would pass the bounds
        // alone.
        for (int i = 0; i < 400; ++i)
        {
            const float factor =
                IPR_PathTracker(spline, speed, width, jitter.Result()).SpeedFactor();
            least = std::min(least, factor);
            most = std::max(most, factor);
        }
        EXPECT_GE(least, c.low) << c.fault;
        EXPECT_LE(most, c.high) << c.fault;
        EXPECT_NEAR(least, c.low, 0.02f) << c.fault;
        EXPECT_NEAR(most, c.high, 0.02f) << c.fault;
    }
}

TEST(IPR_PathTracker, WalksByDistanceSwaysSidewaysAndDiesAtTheEnd)
{
    SplinePath spline;
    AddPoints(spline, {{0, 0, 0}, {300, 0, 0}});
    spline.RebuildSegments();
    MediaSpeedParam speed{1};
    speed.SetValue(100);
    const MediaParamT<unsigned int> width{40};
    // A jitter result of 1 leaves the range [1, 1], so this walk has no random part and its
    // distances are exact.
    IPR_PathTracker tracker(spline, speed, width, 1.0f); // speed factor 1
    EXPECT_NEAR(tracker.Lifetime(), 300.0f, 1e-3f) << "the lifetime is the spline's length";

    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(0, 0, 0));
    // The offset is a product of three values: the lateral factor, this fraction of the particle
    // and the width of the path. A zero in one of them would hide a mistake in the others.
    particle.LateralFraction() = 0.25f;
    *particle.Factor(QVI_Particle::kLateral) = 0.5f;
    ASSERT_TRUE(tracker.Apply(0.5f, particle));
    EXPECT_NEAR(particle.Age(), 50.0f, 1e-4f) << "the age counts distance";
    EXPECT_NEAR(particle.position.x, 50.0f, 1e-2f);
    // 0.5 x 0.25 x 40 = 5 to the right of a walk along +x: towards -y.
    EXPECT_NEAR(particle.position.y, -5.0f, 1e-3f);
    EXPECT_GT(particle.velocity.x, 0.0f) << "the velocity holds the spline's direction";
    // The sideways offset moves the position but does not enter the velocity, which keeps the
    // direction of the spline itself.
    EXPECT_NEAR(particle.velocity.y, 0.0f, 1e-4f);

    EXPECT_TRUE(tracker.Apply(2.4f, particle)) << "290 of 300 travelled";
    // 290 + 0.2 x 100 = 310 is past the length of 300. Apply answers false to have the particle
    // removed, but still places it, held at the last point and not beyond it.
    EXPECT_FALSE(tracker.Apply(0.2f, particle)) << "past the end the particle dies";
    EXPECT_NEAR(particle.position.x, 300.0f, 1e-3f);
}

TEST(QVI_ParticlePath, EmitsAtTheIntensityFromTheFirstPointSpreadOverTheStep)
{
    QVI_ParticlePath path = StraightPath();
    path.emission.rate.SetValue(100); // 20 a second
    path.travelSpeed.SetValue(100);
    path.timing.SetValue(QVI_SmartTiming::kRandom); // no pre-warm
    CycleLine& line = UseLine(path, kPhaseShown, 1.0f, 0.0f);
    auto mech = MakeMech(path);
    auto& control = ControlOf<QVI_ParticlePath>(*mech);
    // 20 a second for 0.5 s makes 10 births, 0.05 s apart. Each is moved on by its share of the
    // step; without that, all ten would sit in one clump at the first point.
    control.Emit(0.5f);
    ASSERT_EQ(control.particles.Size(), 10u);
    int k = 0;
    for (const QVI_ParticleList::Holder& particle : control.particles)
    {
        // Particle k has run k x 0.05 s of its walk at 100 a second.
        EXPECT_NEAR(particle->position.x, 100.0f + 5.0f * k, 0.05f) << "particle " << k;
        EXPECT_NEAR(particle->Age(), 5.0f * k, 1e-3f) << "particle " << k;
        EXPECT_EQ(particle->RoutineCount(), 8u) << "sway, two ramps, walk, four fades";
        ++k;
    }

    control.particles.Clear();
    // The line is changed through the reference taken before the mech was made and still reaches
    // the control. Emission is the rate times the intensity: 20 x 0.5 x 0.5 s = 5.
    line.Set(kPhaseFadingIn, 0.5f);
    control.Emit(0.5f);
    EXPECT_EQ(control.particles.Size(), 5u) << "half the intensity, half the particles";

    control.particles.Clear();
    // With one of the two points gone there is no segment to walk, and Emit must make nothing
    // instead of particles with no length to live.
    control.spline.RemovePoint(1);
    control.Emit(0.5f);
    EXPECT_TRUE(control.particles.Empty()) << "one point is no path";
}

TEST(QVI_ParticlePath, TheSwayRampsBetweenItsLevelsOnlyWhenTheFadeOutFollowsTheFadeIn)
{
    // With room between the ramps, the sway goes from the start level to 1 and then to the end
    // level: at age 0.1 of a ramp ending at 0.2 it is half way from 0.5 to 1, so 0.75. Without
    // room the levels are ignored, both ramps run from or to 0, and they multiply: at 0.35 the
    // ramp in gives 0.35 / 0.5 = 0.7 and the ramp out 1 - (0.35 - 0.2) / 0.8 = 0.8125.
    const struct
    {
        const char* fault;
        unsigned int inEnd, outStart;
        float ageFraction, expected;
    } cases[] = {
        {"levels: the start level at the start", 20, 80, 0.0f, 0.5f},
        {"levels: full sway between the ramps", 20, 80, 0.5f, 1.0f},
        {"levels: the end level at the end", 20, 80, 1.0f, 0.25f},
        {"levels: half way up the ramp in", 20, 80, 0.1f, 0.75f},
        {"no room: nothing at the start", 50, 20, 0.0f, 0.0f},
        {"no room: nothing at the end", 50, 20, 1.0f, 0.0f},
        {"no room: up 0.7 and down to 0.8125", 50, 20, 0.35f, 0.7f * 0.8125f},
        {"equal raw values leave no room", 40, 40, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        QVI_ParticlePath path = StraightPath();
        path.waveStartLevel.SetValue(50);
        path.waveEndLevel.SetValue(25);
        path.waveInEnd.SetValue(c.inEnd);
        path.waveOutStart.SetValue(c.outStart);
        path.waveFrequency.SetValue(0); // cos 0: the ramps alone
        // No mech is made here, so the segments must be built before AttachRoutines, which needs
        // the length of the spline for the particle's lifetime and ramps.
        path.spline.RebuildSegments();
        QVI_Particle particle;
        particle.Init(D3DXVECTOR3(100, 50, 0));
        path.AttachRoutines(particle);
        // Age is distance walked, not time, so a fraction of life is that fraction of the 300
        // length.
        particle.Age() = c.ageFraction * 300.0f;
        // A step of zero evaluates the routines at the age just set without moving the particle
        // on.
        particle.ApplyRoutines(0.0f);
        EXPECT_NEAR(*particle.Factor(QVI_Particle::kLateral), c.expected, 1e-4f) << c.fault;
    }
}

TEST(QVI_ParticlePath, TheSineSwayStartsByItsSignDraw)
{
    QVI_ParticlePath path = StraightPath();
    path.waveFrequency.SetValue(100); // 2 radians a second
    path.waveStartLevel.SetValue(100);
    path.waveEndLevel.SetValue(100);
    path.waveOutStart.SetValue(100); // full sway all along
    path.spline.RebuildSegments();
    // Counts of both signs, checked after the loop: if the seeds gave one sign alone, half of the
    // expectations would go untested without a failure.
    int odd = 0, even = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        // The draws the sway takes: the lateral fraction, the sign, the start.
        QuorrixSeedRandom(seed);
        const float r = QuorrixRandUnit();
        const bool negative = QuorrixRandOdd();
        const float r2 = QuorrixRandUnit();
        // The same seed again makes AttachRoutines draw the three values just recorded. This
        // relies on the sway drawing first and in this order; a new draw ahead of it, or a swap of
        // two, makes this test fail.
        QuorrixSeedRandom(seed);
        QVI_Particle particle;
        particle.Init(D3DXVECTOR3(100, 50, 0));
        path.AttachRoutines(particle);
        particle.ApplyRoutines(0.0f);
        // A draw from 0 to 1 becomes a fraction from -0.5 to 0.5, so a full sway stays within half
        // the path's width on either side of the spline.
        EXPECT_FLOAT_EQ(particle.LateralFraction(), r - 0.5f) << "seed " << seed;
        const float factor = *particle.Factor(QVI_Particle::kLateral);
        if (negative)
        {
            ++odd;
            EXPECT_FLOAT_EQ(factor, 1.0f) << "a backward wave starts at time 0, seed " << seed;
        }
        else
        {
            // At 2 radians a second a period lasts pi seconds. A draw of 0.25 starts the wave at
            // about 0.785 s, where the phase is pi / 2 and the factor 0.
            ++even;
            // The start is r2 of one period: the phase is 2 pi r2.
            EXPECT_NEAR(factor, std::cos(2.0 * kQuorrixPi * r2), 1e-4) << "seed " << seed;
        }
    }
    ASSERT_GT(odd, 0) << "no odd sign draw among the seeds";
    ASSERT_GT(even, 0) << "no even sign draw among the seeds";
}

TEST(QVI_ParticlePath, NoiseSwayUsesTheWholeFactorAsItsOffset)
{
    QVI_ParticlePath path = StraightPath();
    path.waveKind.value = 1;
    path.waveFrequency.SetValue(50);
    path.spline.RebuildSegments();
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(100, 50, 0));
    path.AttachRoutines(particle);
    // The sine sway draws a fraction for each particle; noise sets it to 1, so the offset is the
    // noise factor times the full width.
    EXPECT_FLOAT_EQ(particle.LateralFraction(), 1.0f);
    // The same count as with the sine sway: the noise routine takes its place and the ramps, walk
    // and fades stay.
    EXPECT_EQ(particle.RoutineCount(), 8u);
}

// The pre-warm is the spline's length over the speed, 300 / 100 = 3 s, the time in which the path
// fills from end to end. MakeMech has already run it, so the particles are there before the first
// Emit.
TEST(QVI_ParticlePath, PreWarmLastsOneCrossingAndNoneWithoutSpeed)
{
    const struct
    {
        const char* fault;
        unsigned int speed;
        float seconds;
    } cases[] = {
        {"300 long at 100 a second", 100, 3.0f},
        {"speed 0 would pre-warm for ever", 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        QVI_ParticlePath path = StraightPath();
        path.travelSpeed.value = c.speed; // read raw: the runtime copy computes the factor
        auto mech = MakeMech(path);
        const auto& control = ControlOf<QVI_ParticlePath>(*mech);
        EXPECT_NEAR(control.GetPreWarmSeconds(), c.seconds, 1e-4f) << c.fault;
        if (c.seconds > 0.0f)
            EXPECT_GT(control.particles.Size(), 40u) << "three seconds at 20 a second";
        else
            EXPECT_TRUE(control.particles.Empty()) << c.fault;
    }
    QVI_ParticlePath empty;
    EXPECT_EQ(empty.GetPreWarmSeconds(), 0.0f) << "no spline: no length to cross";
}

TEST(QVI_ParticlePath, ParticlesLiveUntilTheirWalkReachesTheEnd)
{
    QVI_ParticlePath path = StraightPath();
    path.emission.rate.SetValue(100);
    path.travelSpeed.value = 100;
    path.timing.SetValue(QVI_SmartTiming::kRandom); // no pre-warm
    UseLine(path, kPhaseShown, 1.0f, 0.0f);
    auto mech = MakeMech(path);
    auto& control = ControlOf<QVI_ParticlePath>(*mech);
    control.Emit(0.1f);
    ASSERT_EQ(control.particles.Size(), 2u);
    // The two particles start 0 and 5 along the path, since the births are spread over the step.
    // After 28 steps of 10 they are at 280 and 285, both short of 300; four more steps take both
    // past it.
    for (int step = 0; step < 28; ++step)
        control.particles.Update(0.1f);
    EXPECT_EQ(control.particles.Size(), 2u) << "280 of 300 travelled at most";
    for (int step = 0; step < 4; ++step)
        control.particles.Update(0.1f);
    EXPECT_TRUE(control.particles.Empty()) << "past the end";
}

TEST(QVI_ParticlePath, TheRegistryReadsTheRecordAsWritten)
{
    QVI_ParticlePath written = StraightPath();
    // Each field gets its own value, so two fields read in the wrong order show up. The results
    // checked below also prove that reading recomputes the runtime factors: for the jitter 1 - 0.3
    // = 0.7, for the wave frequency 11 x 0.02 = 0.22.
    written.emission.rate.SetValue(150);
    written.travelSpeed.value = 100;
    written.speedJitter.SetValue(30);
    written.pathWidth.value = 40;
    written.waveKind.value = 1;
    written.waveFrequency.SetValue(11);
    written.waveStartLevel.SetValue(12);
    written.waveEndLevel.SetValue(13);
    written.waveInEnd.SetValue(14);
    written.waveOutStart.SetValue(15);
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    ASSERT_TRUE(object) << "\"QVI_ParticlePath\" is not registered";
    // Nothing may be left over: a reader that stops short leaves the next object in an archive to
    // start in the middle of this one.
    EXPECT_EQ(reader.Remaining(), 0u);
    const auto* path = dynamic_cast<const QVI_ParticlePath*>(object.get());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->spline.PointCount(), 2);
    EXPECT_FLOAT_EQ(path->spline.Points()[1]->value.x, 400.0f);
    EXPECT_FLOAT_EQ(path->emission.rate.Result(), 30.0f) << "read notifying: 150 x 0.2";
    EXPECT_EQ(path->travelSpeed.value, 100u);
    EXPECT_FLOAT_EQ(path->speedJitter.Result(), 0.7f);
    EXPECT_EQ(path->pathWidth.value, 40u);
    EXPECT_EQ(path->waveKind.value, 1);
    EXPECT_FLOAT_EQ(path->waveFrequency.Result(), 0.22f);
    EXPECT_FLOAT_EQ(path->waveStartLevel.Result(), 0.12f);
    EXPECT_FLOAT_EQ(path->waveEndLevel.Result(), 0.13f);
    EXPECT_FLOAT_EQ(path->waveInEnd.Result(), 0.14f);
    EXPECT_FLOAT_EQ(path->waveOutStart.Result(), 0.15f);
    EXPECT_EQ(path->renderBlock.particleSize.value, 10u) << "the base record";
}

TEST(QVI_ParticleTrace, DropsTheStartThenOneParticleEveryEvenDistance)
{
    QVI_ParticleTrace trace = StraightTrace(5); // h = 100
    UseLine(trace, kPhaseShown, 1.0f, 10.0f);
    auto mech = MakeMech(trace);
    auto& control = ControlOf<QVI_ParticleTrace>(*mech);
    // Each step covers 0.35 h: 35 of the 400 in a 10 s cycle.
    const float dt = 35.0f / 400.0f * 10.0f;
    // The emission point is at 35, 70, 105 and so on after each step. The start drops in step 1;
    // 100, 200 and 300 are passed in step 3 (105), step 6 (210) and step 9 (315), and step 10 ends
    // at 350, short of the last point.
    std::vector<int> dropSteps;
    for (int step = 1; step <= 10; ++step)
    {
        const size_t before = control.particles.Size();
        control.Emit(dt);
        for (size_t i = before; i < control.particles.Size(); ++i)
            dropSteps.push_back(step);
    }
    EXPECT_EQ(dropSteps, (std::vector<int>{1, 3, 6, 9}));
    int k = 0;
    for (const QVI_ParticleList::Holder& particle : control.particles)
    {
        // Drops sit on exact multiples of 100 although the steps ended at 105, 210 and 315: a drop
        // is placed where its distance fell due, and the rest is carried into the next step.
        EXPECT_NEAR(particle->position.x, 100.0f * k, 0.05f) << "drop " << k;
        ++k;
    }
}

TEST(QVI_ParticleTrace, OutsideTheShownPhaseOrWithoutACycleItRewindsAndDropsNothing)
{
    const struct
    {
        const char* fault;
        int phase;
        float cycle;
        unsigned int count;
    } cases[] = {
        {"fading in", kPhaseFadingIn, 10.0f, 5},
        {"fading out", kPhaseFadingOut, 10.0f, 5},
        {"hidden", kPhaseHidden, 10.0f, 5},
        {"no cycle (a continuous line)", kPhaseShown, 0.0f, 5},
        {"a count of 1", kPhaseShown, 10.0f, 1},
        {"a count of 0", kPhaseShown, 10.0f, 0},
    };
    for (const auto& c : cases)
    {
        QVI_ParticleTrace trace = StraightTrace(5);
        CycleLine& line = UseLine(trace, kPhaseShown, 1.0f, 10.0f);
        auto mech = MakeMech(trace);
        auto& control = ControlOf<QVI_ParticleTrace>(*mech);
        // Four steps of 0.75 s at 400 / 10 = 40 a second make 120.
        for (int i = 0; i < 4; ++i)
            control.Emit(0.75f); // 120 of the way: the start and one drop
        // The trace must have moved first, or the zeros checked after the rewind would prove
        // nothing.
        ASSERT_GT(control.cursor->SegmentIndex(), 0) << c.fault << ": the trace did not move";
        ASSERT_GT(control.travelled, 0.0f);
        const size_t dropped = control.particles.Size();

        line.Set(c.phase, 1.0f);
        line.cycle = c.cycle;
        // Set on the control after it has moved, so that the count changes in mid-run. With the
        // spacing taken over count - 1, a count of 1 would divide by zero and an unsigned 0 would
        // wrap to a huge number.
        control.traceCount.value = c.count;
        control.Emit(0.5f);
        // A rewind leaves the particles dropped earlier alone; they live out their own lifetime.
        EXPECT_EQ(control.particles.Size(), dropped) << c.fault;
        EXPECT_EQ(control.travelled, 0.0f) << c.fault;
        EXPECT_EQ(control.cursor->SegmentIndex(), 0) << c.fault;
        EXPECT_EQ(control.cursor->Travelled(), 0.0f) << c.fault;
    }
}

TEST(QVI_ParticleTrace, DroppedParticlesFlyOffAcrossTheSplineFromAboutTheirPoint)
{
    QVI_ParticleTrace trace = StraightTrace(5);
    trace.scatterRadius.value = 10;
    trace.particleSpeed.SetValue(30);
    trace.renderBlock.orientation.value = ParticleLook::kOrientToVelocity;
    auto mech = MakeMech(trace);
    auto& control = ControlOf<QVI_ParticleTrace>(*mech);
    const D3DXVECTOR3 point(200, 100, 0);
    // Its length is 2 on purpose: the scatter, speed and heading must depend on the direction
    // alone, not on how long the vector is.
    const D3DXVECTOR3 direction(0, 2, 0); // the spline heads down the screen
    for (int i = 0; i < 20; ++i)
        control.DropParticle(point, direction);
    ASSERT_EQ(control.particles.Size(), 20u);
    for (const QVI_ParticleList::Holder& particle : control.particles)
    {
        EXPECT_NEAR(Length(particle->position - point), 10.0f, 1e-3f) << "the scatter radius";
        EXPECT_NEAR(Length(particle->velocity), 30.0f, 1e-3f) << "the particle speed";
        EXPECT_NEAR(particle->velocity.y, 0.0f, 1e-3f) << "not across the spline";
        D3DXVECTOR3 heading;
        const D3DXVECTOR3 x(1, 0, 0);
        D3DXVec3TransformCoord(&heading, &x, &particle->transform);
        // The quad's own x axis ends up along the spline, here the y axis, and not along the
        // velocity, which is at right angles to it.
        EXPECT_NEAR(heading.x, 0.0f, 1e-5f) << "the quad is not turned to the spline";
        EXPECT_NEAR(std::fabs(heading.y), 1.0f, 1e-5f);
        EXPECT_NEAR(particle->Age(), 0.0f, 1e-6f);
    }

    control.particles.Clear();
    control.DropParticle(point, D3DXVECTOR3(0, 0, 0)); // a step of no length
    // The reference stays valid while the list holds the particle; its 5 s lifetime outlasts the
    // 0.5 s update below.
    const QVI_Particle& still = **control.particles.begin();
    EXPECT_EQ(still.velocity, D3DXVECTOR3(0, 0, 30)) << "no axis to turn about";
    EXPECT_EQ(still.transform._11, 1.0f) << "no heading to turn the quad to";
    EXPECT_EQ(still.transform._22, 1.0f);
    control.particles.Update(0.5f);
    ASSERT_EQ(control.particles.Size(), 1u);
    // 30 x 0.5 = 15, which also shows that the scatter left z at the 0 of the given point.
    EXPECT_NEAR(still.position.z, 15.0f, 1e-4f) << "the particle moves by its velocity";
}

TEST(QVI_ParticleTrace, DropsInOneStepStopAtWhatOneBatchDraws)
{
    QVI_ParticleTrace trace = StraightTrace(0xFFFFFFFFu); // h = 400 / 4e9
    UseLine(trace, kPhaseShown, 1.0f, 10.0f);
    auto mech = MakeMech(trace);
    auto& control = ControlOf<QVI_ParticleTrace>(*mech);
    // The spacing is about 9.3e-8, so 200 of travel would owe some two thousand million particles.
    // The cap keeps the loop and the memory bounded.
    control.Emit(5.0f); // half the spline: 2e9 drops due
    EXPECT_EQ(control.particles.Size(), QVI_ParticleSystemCtrl::kMaxLiveParticles);
    // The drops beyond the cap are forgotten, not carried over; otherwise each following step
    // would fill another whole batch.
    EXPECT_LT(control.travelled, 1e-6f);
    D3DXVECTOR3 point, direction;
    // An advance of zero reads the cursor's present point without moving it.
    control.cursor->Advance(0.0f, 0.0f, &point, &direction);
    EXPECT_NEAR(point.x, 200.0f, 0.5f) << "the emission point still covers the distance";
}

TEST(QVI_ParticleTrace, TheRegistryReadsTheRecordAsWritten)
{
    QVI_ParticleTrace written = StraightTrace(20);
    written.particleLifetime.value = 150;
    written.scatterRadius.value = 7;
    written.particleSpeed.SetValue(30);
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    ASSERT_TRUE(object) << "\"QVI_ParticleTrace\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    const auto* trace = dynamic_cast<const QVI_ParticleTrace*>(object.get());
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(trace->spline.PointCount(), 2);
    EXPECT_EQ(trace->traceCount.value, 20u);
    EXPECT_FLOAT_EQ(trace->particleLifetime.Seconds(), 1.5f) << "read refreshing";
    EXPECT_EQ(trace->scatterRadius.value, 7u);
    EXPECT_FLOAT_EQ(trace->particleSpeed.Result(), 30.0f);
    // A trace needs no pre-warm, as its particles come from the moving point and start with the
    // shown phase.
    EXPECT_EQ(trace->GetPreWarmSeconds(), 0.0f);
}

// The records laid out by hand from their tables (no control points), every field a value of
// its own: a reader that takes two fields in the wrong order is caught.
TEST(QVI_ParticlePath, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_ParticlePath", 1);
    QN_IOF_Virtual& s = w.stream;
    s.WriteInt(0);                                             // control points
    s.WriteUInt(131);                                          // emission rate
    s.WriteUInt(132);                                          // travel speed
    s.WriteUInt(133);                                          // speed jitter
    s.WriteUInt(134);                                          // path width
    s.WriteInt(2);                                             // wave kind
    s.WriteUInt(136);                                          // wave frequency
    s.WriteUInt(137);                                          // wave start level
    s.WriteUInt(138);                                          // wave end level
    s.WriteUInt(139);                                          // wave in end
    s.WriteUInt(140);                                          // wave out start
    // The qualified call bypasses virtual dispatch, so the base class's part of the record is
    // written and nothing that CountingSystem might add.
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive); // the systems' base record

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* path = dynamic_cast<const QVI_ParticlePath*>(object.get());
    // A cast of a null pointer gives null, so this one check covers both a failed read and an
    // object of another class.
    ASSERT_NE(path, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    // Raw values are compared here, not results, because they are exactly what was written to the
    // stream.
    EXPECT_EQ(path->emission.rate.value, 131u);
    EXPECT_EQ(path->travelSpeed.value, 132u);
    EXPECT_EQ(path->speedJitter.value, 133u);
    EXPECT_EQ(path->pathWidth.value, 134u);
    EXPECT_EQ(path->waveKind.value, 2);
    EXPECT_EQ(path->waveFrequency.value, 136u);
    EXPECT_EQ(path->waveStartLevel.value, 137u);
    EXPECT_EQ(path->waveEndLevel.value, 138u);
    EXPECT_EQ(path->waveInEnd.value, 139u);
    EXPECT_EQ(path->waveOutStart.value, 140u);
}

TEST(QVI_ParticleTrace, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_ParticleTrace", 1);
    QN_IOF_Virtual& s = w.stream;
    // With no control points, the trace count follows directly. The four values after it are all
    // different, so a swapped pair cannot pass.
    s.WriteInt(0);                                             // control points
    s.WriteUInt(141);                                          // trace count
    s.WriteUInt(142);                                          // particle lifetime
    s.WriteUInt(143);                                          // scatter radius
    s.WriteUInt(144);                                          // particle speed
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive); // the systems' base record

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* trace = dynamic_cast<const QVI_ParticleTrace*>(object.get());
    ASSERT_NE(trace, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(trace->traceCount.value, 141u);
    EXPECT_EQ(trace->particleLifetime.value, 142u);
    EXPECT_EQ(trace->scatterRadius.value, 143u);
    EXPECT_EQ(trace->particleSpeed.value, 144u);
}
