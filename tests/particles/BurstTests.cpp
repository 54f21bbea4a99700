/*
 * Exercises burst and fountain emitters, from the aim of one particle to the stored record.
 * Emission tests script the time line, which supplies a phase and an intensity, and call Emit
 * directly; the list is not updated in between, so nothing ages away and the counts add up. Aiming
 * tests work on single particles: Init places one at the source, then InitParticle gives it its
 * motion. Record tests write old layouts by hand and the current one through Write, then compare
 * raw values and the results scaled from them.
 */
#include "document/archive/ClassFactory.h"
#include "document/archive/ClassRegistry.h"
#include "document/timelines/TimeLineHolder.h"
#include "particles/systems/Bursts.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace particle_test;
using timing_test::ScriptedLine;

namespace
{
// A burst of ten from (100, 200), 100 units a second (raw 25) for 10 s.
void SetUpBurst(QVI_BurstPtclSys& burst)
{
    burst.source.point.value = D3DXVECTOR3(100, 200, 0);
    burst.total.value = 10;
    burst.startSpeed.SetValue(25);
    // A distance, not a time: 1000 units at 100 a second make the 10 s of life. The fountain tests
    // use this set-up too, since a fountain can be passed as a burst.
    burst.range.value = 1000;
}

QVI_BurstPtclSys Burst()
{
    QVI_BurstPtclSys burst;
    SetUpBurst(burst);
    return burst;
}

float Length(const D3DXVECTOR3& v)
{
    return D3DXVec3Length(&v);
}

// The distance from the point to the line through p along v.
float DistanceToLine(const D3DXVECTOR3& point, const D3DXVECTOR3& p, const D3DXVECTOR3& v)
{
    // The length of the cross product is the offset's length times that of v times the sine of the
    // angle between them, so dividing by the length of v leaves the perpendicular distance. For an
    // offset of (0, 3, 0) and v = (2, 0, 0) that is 6 / 2 = 3. v must not be zero.
    const D3DXVECTOR3 offset = point - p;
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &offset, &v);
    return Length(cross) / Length(v);
}

// The own fields of a burst record of the given version (1 or 2 lack the
// focus, 1 also the scatter), ending with the legacy base record.
std::vector<uint8_t> LegacyBurst(int version)
{
    // No record header is written, so these bytes are for calling Read with an explicit version,
    // not for ReadObjectByClassName.
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    for (float c : {10.0f, 20.0f, 30.0f})
        s.WriteFloat(c);
    s.WriteUInt(12); // total
    s.WriteUInt(20); // speed
    s.WriteUInt(300);
    s.WriteInt(1);
    s.WriteUInt(45);
    s.WriteUInt(90);
    s.WriteUInt(10); // gravity
    s.WriteInt(1);
    // Version 1 goes straight on to the base record. From version 2 on, the focus flag and the
    // scatter come in between, here 1 and 7.
    if (version >= 2)
    {
        s.WriteInt(1);
        s.WriteUInt(7);
    }
    WriteLegacyBaseRecord(w.archive);
    return w.Bytes();
}
} // namespace

TEST(QVI_BurstPtclSys, BurstsItsTotalAsTheTimeLineRisesAndAgainAfterItHides)
{
    QVI_BurstPtclSys burst = Burst();
    // The reference lets the test change the line after the burst has been given it.
    ScriptedLine& line = ScriptLine(burst, kPhaseFadingIn, 0.5f);
    // A burst owes intensity x total births, less those already counted in emitted: 0.5 x 10 = 5
    // at first, then 10 - 5 = 5 more. A falling intensity calls for none. Hiding clears the count
    // but leaves the ten live particles alone, hence 20 after the next burst.
    const struct
    {
        const char* step;
        int phase;
        float intensity;
        size_t live;
        int32_t emitted;
    } steps[] = {
        {"half way in: half the total", kPhaseFadingIn, 0.5f, 5, 5},
        {"fully in: the other half", kPhaseShown, 1.0f, 10, 10},
        {"fading out emits nothing", kPhaseFadingOut, 0.6f, 10, 10},
        {"hidden: counted from 0 again", kPhaseHidden, 0.0f, 10, 0},
        {"shown again: a new burst", kPhaseShown, 1.0f, 20, 10},
    };
    for (const auto& s : steps)
    {
        line.Set(s.phase, s.intensity);
        burst.Emit(0.1f);
        EXPECT_EQ(burst.particles.Size(), s.live) << s.step;
        EXPECT_EQ(burst.emitted, s.emitted) << s.step;
    }
    // Unlike hiding, this drops the live particles along with the count.
    burst.Reset();
    EXPECT_TRUE(burst.particles.Empty());
    EXPECT_EQ(burst.emitted, 0);
}

TEST(QVI_BurstPtclSys, AJumpToFullIntensityBurstsAllInOneStepStaggeredThroughIt)
{
    QVI_BurstPtclSys burst = Burst();
    ScriptLine(burst, kPhaseShown, 1.0f);
    burst.Emit(0.1f);
    ASSERT_EQ(burst.particles.Size(), 10u);
    int i = 0;
    for (const QVI_ParticleList::Holder& particle : burst.particles)
    {
        // Born i x 0.01 s earlier, flying along +x at 100 units a second.
        EXPECT_NEAR(particle->Age(), i * 0.01f, 1e-6f) << "particle " << i;
        // Being born earlier within the step also means having flown further. The tenth particle
        // is 0.09 s old and has covered 9 units, to x = 109. Without the stagger all ten would sit
        // on one point.
        EXPECT_NEAR(particle->position.x, 100.0f + i, 1e-4f) << "particle " << i;
        EXPECT_NEAR(particle->position.y, 200.0f, 1e-4f) << "particle " << i;
        ++i;
    }
}

TEST(QVI_BurstPtclSys, ParticlesFlyAlongTheSectorWithGravity)
{
    // Angles turn from +x towards negative y, so 90 gives (0, -100). Gravity of raw 10 scales to
    // 50 along +y, and the reverse flag flips only its sign. With spread 0 the direction is exact
    // and can be compared without sampling.
    const struct
    {
        const char* fault;
        unsigned int direction, spread;
        int reverse;
        float vx, vy, ay;
    } cases[] = {
        {"direction 0 flies along +x", 0, 0, 0, 100, 0, 50},
        {"direction 90 turns clockwise on screen", 90, 0, 0, 0, -100, 50},
        {"gravity reversed", 0, 0, 1, 100, 0, -50},
    };
    for (const auto& c : cases)
    {
        QVI_BurstPtclSys burst = Burst();
        burst.direction.SetValue(c.direction);
        burst.direction.spread.value = c.spread;
        burst.gravity.SetValue(10);
        burst.gravityReverse.value = c.reverse;
        QVI_Particle particle;
        // Init has to come first, as it puts the particle at the source that InitParticle then
        // starts from.
        particle.Init(burst.source.point.value);
        burst.InitParticle(particle);
        EXPECT_NEAR(particle.velocity.x, c.vx, 1e-3f) << c.fault;
        EXPECT_NEAR(particle.velocity.y, c.vy, 1e-3f) << c.fault;
        EXPECT_NEAR(particle.acceleration.y, c.ay, 1e-4f) << c.fault;
        EXPECT_EQ(particle.OpacityFactor(), 0.0f) << c.fault << ": born visible";
    }
}

TEST(QVI_BurstPtclSys, AFullSpreadThrowsIntoEveryQuarter)
{
    QVI_BurstPtclSys burst = Burst();
    burst.direction.spread.value = 360;
    std::set<int> quarters;
    for (int i = 0; i < 200; ++i)
    {
        QVI_Particle particle;
        particle.Init(burst.source.point.value);
        burst.InitParticle(particle);
        // Packs the signs of x and y into a number from 0 to 3, one for each quarter. If the
        // angles are spread evenly, a given quarter stays empty through 200 draws with a chance of
        // 0.75 to the power 200, about 1e-25.
        quarters.insert((particle.velocity.x < 0 ? 1 : 0) + (particle.velocity.y < 0 ? 2 : 0));
    }
    EXPECT_EQ(quarters.size(), 4u);
}

TEST(QVI_BurstPtclSys, AFocusedBurstCrossesAtTheFocalPointOnTheAxis)
{
    // Direction 30: the axis is (cos 30, -sin 30, 0), clockwise on screen.
    const D3DXVECTOR3 axis(std::cos(30 * 3.14159265f / 180), -std::sin(30 * 3.14159265f / 180), 0);
    // The focal point lies at scatter / sin(spread / 2) along the axis. Spread 90 gives 10 /
    // 0.7071 = 14.14. At 0, 360 and 720 the sine is zero and no such point exists, so the
    // particles fly parallel to the axis. Between 360 and 720 the sine is negative and the point
    // falls behind P: 10 / sin 200 = -29.24.
    const struct
    {
        const char* fault;
        unsigned int spread;
        bool throughFocus;   // else along the axis
        float focalDistance; // h = scatter / sin(spread / 2), along the axis from P
    } cases[] = {
        {"spread 90, scatter 10: through P + a x 10 / sin 45", 90, true, 14.142136f},
        {"spread 0 flies along the axis", 0, false, 0.0f},
        {"spread 360 would put the focus at infinity", 360, false, 0.0f},
        {"spread 400: the focus behind P, at 10 / sin 200", 400, true, -29.238044f},
        {"spread 540: the focus behind P, at 10 / sin 270", 540, true, -10.0f},
        {"spread 720 would put the focus at infinity", 720, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        QVI_BurstPtclSys burst = Burst();
        burst.focus.value = 1;
        burst.scatter.value = 10;
        burst.direction.SetValue(30);
        burst.direction.spread.value = c.spread;
        const D3DXVECTOR3 P = burst.source.point.value;
        const D3DXVECTOR3 focalPoint = P + axis * c.focalDistance;
        float farthest = 0.0f;
        for (int i = 0; i < 50; ++i)
        {
            QVI_Particle particle;
            particle.Init(P);
            burst.InitParticle(particle);
            // Focusing moves the births off P, but by no more than the scatter of 10, and it must
            // leave the speed at 100.
            EXPECT_LE(Length(particle.position - P), 10.0f + 1e-3f) << c.fault;
            EXPECT_NEAR(Length(particle.velocity), 100.0f, 1e-2f) << c.fault;
            farthest = std::max(farthest, Length(particle.position - P));
            if (c.throughFocus)
            {
                EXPECT_LT(DistanceToLine(focalPoint, particle.position, particle.velocity), 1e-3f)
                    << c.fault;
                // A line through the focal point could also be flown away from it. The positive
                // dot product settles that, and it holds for a focal point behind P as well.
                const D3DXVECTOR3 towards = focalPoint - particle.position;
                EXPECT_GT(D3DXVec3Dot(&towards, &particle.velocity), 0.0f)
                    << c.fault << ": flies away from the focal point";
            }
            else
                EXPECT_LT(Length(particle.velocity / 100.0f - axis), 1e-5f) << c.fault;
        }
        // Births that all stayed at P would satisfy the upper bound above, so at least one has to
        // be well away from it.
        EXPECT_GT(farthest, 5.0f) << c.fault << ": the particles were not scattered";
    }
}

TEST(QVI_BurstPtclSys, AStillBurstLivesForEverWithFiniteSizeAndOpacity)
{
    // Life is range / speed. In floating point 300 / 0 is infinite, and such a particle stays. 0 /
    // 0 is not a number, which compares false with everything, so it needs its own treatment and
    // must end as no life.
    const struct
    {
        const char* fault;
        unsigned int range;
        bool lives;
    } cases[] = {
        {"range / speed 0 is an endless life", 300, true},
        {"0 / 0 is no life at all", 0, false},
    };
    for (const auto& c : cases)
    {
        QVI_BurstPtclSys burst = Burst();
        burst.startSpeed.SetValue(0);
        burst.range.value = c.range;
        // Both fades and both start values are switched on so that the share of life used up
        // enters the size and the opacity. Over an endless life that share must not turn them into
        // infinities or NaN.
        burst.renderBlock.SetFades(0, 100, 10, 60);
        burst.renderBlock.startSize.SetValue(50);
        burst.renderBlock.startOpacity.SetValue(50);
        // The test's own holder lets the particle be examined after the loop, even in the case
        // where the list has dropped it.
        QVI_ParticleList::Holder particle(new QVI_Particle);
        particle->Init(burst.source.point.value);
        burst.InitParticle(*particle);
        burst.particles.Append(particle);
        // 100 steps of 0.2 s make 20 s, twice the life of the ordinary burst above.
        for (int step = 0; step < 100; ++step)
            burst.particles.Update(0.2f);
        EXPECT_EQ(burst.particles.Size(), c.lives ? 1u : 0u) << c.fault;
        EXPECT_TRUE(std::isfinite(particle->SizeFactor())) << c.fault;
        EXPECT_TRUE(std::isfinite(particle->OpacityFactor())) << c.fault;
        EXPECT_FLOAT_EQ(particle->position.x, 100.0f) << c.fault;
    }
}

TEST(QVI_BurstPtclSys, BirthsStopAtWhatOneBatchDraws)
{
    QVI_BurstPtclSys burst = Burst();
    // As a signed number this would be -1, and a burst that owed -1 births would make none. The
    // count of emitted particles must follow the births that really happened, not the total asked
    // for, or the rest would be lost.
    burst.total.value = 0xFFFFFFFFu;
    ScriptLine(burst, kPhaseShown, 1.0f);
    burst.Emit(0.1f);
    EXPECT_EQ(burst.particles.Size(), QVI_ParticleSystemCtrl::kMaxLiveParticles);
    EXPECT_EQ(burst.emitted, static_cast<int32_t>(QVI_ParticleSystemCtrl::kMaxLiveParticles))
        << "births that found no room must come later";
}

TEST(QVI_BurstPtclSys, ANewBurstComesFromTheMiddleOfTheViewAReadOneKeepsItsPoint)
{
    ScreenView view = ViewOfPicture(640, 480);
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_BurstPtclSys burst = Burst();
        // With 0 the attach moves the source to the middle of the view, (640 / 2, 480 / 2). With 1
        // the point stays at (100, 200), as a stored burst needs.
        burst.keepGuid = keep ? 1 : 0;
        auto mech = MakeMech(burst);
        const D3DXVECTOR3& P = ControlOf<QVI_BurstPtclSys>(*mech).source.point.value;
        EXPECT_FLOAT_EQ(P.x, keep ? 100.0f : 320.0f) << keep;
        EXPECT_FLOAT_EQ(P.y, keep ? 200.0f : 240.0f) << keep;
        EXPECT_EQ(mech->BatchCount(), 1u);
        EXPECT_TRUE(mech->Control().particles.Empty()) << "a burst does not pre-warm";
    }
}

TEST(QVI_BurstPtclSys, OlderRecordsFadeInOverATenthAndOutFromSixtyPercent)
{
    for (int version : {1, 2})
    {
        Reader reader(LegacyBurst(version));
        QVI_BurstPtclSys burst;
        // Preset to a wrong value, so the test fails if Read leaves the fades of an old record as
        // they were. Results are checked below as well as raw values, because a raw value stored
        // without notifying would leave the old result of 0.4 in place.
        burst.renderBlock.opacityFadeIn.SetValue(40); // not what a legacy record leaves
        ASSERT_TRUE(burst.Read(reader.archive, version)) << version;
        EXPECT_EQ(reader.Remaining(), 0u) << version;
        const ParticleRenderBlock& block = burst.renderBlock;
        EXPECT_EQ(block.sizeFadeIn.value, 0u) << version;
        EXPECT_EQ(block.sizeFadeOutStart.value, 100u) << version;
        EXPECT_FLOAT_EQ(block.opacityFadeIn.Result(), 0.1f) << version << ": not notified";
        EXPECT_FLOAT_EQ(block.opacityFadeOutStart.Result(), 0.6f) << version;
        EXPECT_FLOAT_EQ(burst.source.point.value.z, 30.0f) << version;
        EXPECT_EQ(burst.total.value, 12u) << version;
        EXPECT_FLOAT_EQ(burst.startSpeed.Result(), 80.0f) << version << ": not notified";
        EXPECT_EQ(burst.range.value, 300u) << version;
        EXPECT_EQ(burst.direction.spread.value, 90u) << version;
        EXPECT_FLOAT_EQ(burst.gravity.Result(), 50.0f) << version;
        EXPECT_EQ(burst.gravityReverse.value, 1) << version;
        // Version 1 has neither field in its bytes, so both must come out as 0.
        EXPECT_EQ(burst.focus.value, version >= 2 ? 1 : 0) << version;
        EXPECT_EQ(burst.scatter.value, version >= 2 ? 7u : 0u) << version;
    }
}

TEST(QVI_BurstPtclSys, TheRegistryReadsTheCurrentRecordAsWritten)
{
    QVI_BurstPtclSys written = Burst();
    written.threeD.value = 1;
    written.direction.value = 270;
    written.direction.spread.value = 30;
    // Only the raw value is set here. The object read back has to work out the result of 50 by
    // itself.
    written.gravity.value = 10;
    written.focus.value = 1;
    written.scatter.value = 5;
    written.renderBlock.opacityFadeIn.value = 33; // kept: the current record has its fades
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* burst = dynamic_cast<const QVI_BurstPtclSys*>(object.get());
    ASSERT_NE(burst, nullptr) << "\"QVI_BurstPtclSys\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(burst->source.point.value.y, 200.0f);
    EXPECT_EQ(burst->total.value, 10u);
    EXPECT_FLOAT_EQ(burst->startSpeed.Result(), 100.0f);
    EXPECT_EQ(burst->range.value, 1000u);
    EXPECT_EQ(burst->threeD.value, 1);
    EXPECT_EQ(burst->direction.value, 270u);
    EXPECT_EQ(burst->direction.spread.value, 30u);
    EXPECT_FLOAT_EQ(burst->gravity.Result(), 50.0f);
    EXPECT_EQ(burst->focus.value, 1);
    EXPECT_EQ(burst->scatter.value, 5u);
    EXPECT_EQ(burst->renderBlock.opacityFadeIn.value, 33u);
}

// The fountain emits rate x intensity x time: 20 x 0.5 x 1 = 10, then 20 x 1 x 1 = 20 more. The
// set-up's total of 10 does not limit it, as the count of 30 shows.
TEST(QVI_FontainPtclSys, StreamsTwentyASecondAtRawHundredTimesTheIntensity)
{
    QVI_FontainPtclSys fountain;
    SetUpBurst(fountain);
    ScriptedLine& line = ScriptLine(fountain, kPhaseFadingIn, 0.5f);
    fountain.Emit(1.0f);
    EXPECT_EQ(fountain.particles.Size(), 10u) << "one second at half intensity";
    line.Set(kPhaseShown, 1.0f);
    fountain.Emit(1.0f);
    EXPECT_EQ(fountain.particles.Size(), 30u) << "another second at full intensity";
}

TEST(QVI_FontainPtclSys, DoesNotPreWarm)
{
    QVI_FontainPtclSys fountain;
    SetUpBurst(fountain);
    // Makes the empty list below mean something, since the continuous time line is the one on
    // which a system such as the wanderers is pre-warmed.
    ASSERT_EQ(fountain.timing.Type(), QVI_SmartTiming::kContinuous);
    auto mech = MakeMech(fountain);
    EXPECT_TRUE(mech->Control().particles.Empty());
}

TEST(QVI_FontainPtclSys, ReadsTheLegacyBodyAndTheCurrentRecord)
{
    // Version 1: the rate, then the burst's fields without total, focus and
    // scatter, straight into the base record.
    Writer legacy;
    QN_IOF_Virtual& s = legacy.stream;
    s.WriteUInt(250); // rate
    for (float c : {1.0f, 2.0f, 3.0f})
        s.WriteFloat(c);
    s.WriteUInt(20);
    s.WriteUInt(300);
    s.WriteInt(0);
    s.WriteUInt(90);
    s.WriteUInt(20);
    s.WriteUInt(10);
    s.WriteInt(0);
    WriteLegacyBaseRecord(legacy.archive);
    Reader old(legacy.Bytes());
    QVI_FontainPtclSys fountain;
    // The bytes carry no header, so the version is passed by hand. Raw 250 scales to a rate of 50,
    // a fifth, just as 120 gives 24 further down.
    ASSERT_TRUE(fountain.Read(old.archive, 1));
    EXPECT_EQ(old.Remaining(), 0u);
    EXPECT_FLOAT_EQ(fountain.emission.rate.Result(), 50.0f) << "the rate was not notified";
    EXPECT_FLOAT_EQ(fountain.source.point.value.y, 2.0f);
    EXPECT_FLOAT_EQ(fountain.startSpeed.Result(), 80.0f);
    EXPECT_EQ(fountain.direction.value, 90u);
    EXPECT_EQ(fountain.direction.spread.value, 20u);
    EXPECT_FLOAT_EQ(fountain.renderBlock.opacityFadeOutStart.Result(), 0.6f);
    EXPECT_EQ(fountain.total.value, 0u) << "a fountain's unset total starts at 0";
    EXPECT_EQ(fountain.focus.value, 0);
    EXPECT_EQ(fountain.scatter.value, 0u);

    fountain.emission.rate.SetValue(120);
    // The legacy body had no focus, so a 1 that survives the round trip shows that the current
    // record stores it.
    fountain.focus.value = 1;
    Writer current;
    fountain.Write(current.archive);
    Reader reader(current.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* read = dynamic_cast<const QVI_FontainPtclSys*>(object.get());
    ASSERT_NE(read, nullptr) << "\"QVI_FontainPtclSys\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(read->emission.rate.Result(), 24.0f);
    EXPECT_EQ(read->focus.value, 1);
    EXPECT_FLOAT_EQ(read->startSpeed.Result(), 80.0f);
}

TEST(QVI_FontainPtclSys, RegisteringItAgainLeavesOneEntry)
{
    ClassRegistry& registry = ClassRegistry::Instance();
    const IOF_Virtual_Reader<>* factory = registry.Find(u"QVI_FontainPtclSys");
    ASSERT_NE(factory, nullptr);
    const size_t size = registry.Size();
    // The class is registered already, so a second attempt must report false and neither add an
    // entry nor swap the factory. Pointers obtained from Find earlier therefore stay good.
    EXPECT_FALSE(RegisterClassFactory<IOF_Virtual_ReaderT<QVI_FontainPtclSys>>(
        registry, u"QVI_FontainPtclSys"));
    EXPECT_EQ(registry.Size(), size);
    EXPECT_EQ(registry.Find(u"QVI_FontainPtclSys"), factory);
}
